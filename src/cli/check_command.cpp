// corvantile check [--repair]
#include <algorithm>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "jobs/integrity_check.h"
#include "store/areas.h"
#include "store/records.h"

namespace {

std::string NameText(const std::string& name) {
  return name.empty() ? "(deleted)" : name;
}

std::string Describe(const Finding& f) {
  const std::string record = "record " + std::to_string(f.record);
  const std::string entry = "index entry " + std::to_string(f.entry);
  switch (f.kind) {
    case FindingKind::partialRecord:
      return f.fileName + ": " + std::to_string(f.length) + " bytes, not a whole number of " +
             std::to_string(f.recordLength) + "-byte records";
    case FindingKind::entryPastEnd:
      return entry + " (" + NameText(f.name) + ") points at " + record + ", outside CORVDATA.BBS";
    case FindingKind::entryAtDeleted:
      return entry + " (" + f.name + ") points at deleted " + record;
    case FindingKind::entryNameDiffers:
      return entry + " is " + NameText(f.name) + ", but its " + record + " is " +
             NameText(f.recordName);
    case FindingKind::recordTwice:
      return record + " (" + f.name + ") is a second copy of record " +
             std::to_string(f.keptRecord);
    case FindingKind::recordNotIndexed:
      return record + " (" + f.name + ") has no index entry";
    case FindingKind::fileMissing:
      return record + ": " + f.name + " is missing from " + f.path;
    case FindingKind::sizeDiffers:
      return record + ": " + f.name + " in " + f.path + " is " + std::to_string(f.fileSize) +
             " bytes, the record says " + std::to_string(f.recordSize);
    case FindingKind::filesNotInDatabase:
      return "area " + std::to_string(f.area) + " " + f.areaDescription + ": " +
             Counted(f.count, "file", "files") + " in " + f.path + " not in the database";
    case FindingKind::temporariesLeft:
      return Counted(f.count, "temporary file", "temporary files") + " (*.cvtmp) left in " +
             f.path + " by a run that was stopped";
    case FindingKind::nameInSeveralAreas: {
      std::string areas;
      for (std::int16_t area : f.areas)
        areas += (areas.empty() ? "" : ", ") + std::to_string(area);
      return f.name + " is in several areas: " + areas;
    }
  }
  return "";
}

// Removes the second copies, then re-creates the index when a finding asks
// for it; false after a data file error (logged).
bool Repair(CommandSession& session, const std::vector<Finding>& findings, EventLog& log) {
  if (FileError e = OpenDatabase(session)) {
    log.Error(FileErrorText(e));
    return false;
  }
  RemovalOutcome removal = RemoveSecondCopies(session.db, findings);
  for (std::int32_t n : removal.removed)
    log.Info("removed record " + std::to_string(n) + ", a second copy");
  if (removal.error) {
    log.Error(FileErrorText(removal.error));
    return false;
  }
  RemovalOutcome sizes = StoreFileSizes(session.db, findings);
  for (std::int32_t n : sizes.removed)
    log.Info("stored the file's size in record " + std::to_string(n));
  if (sizes.error) {
    log.Error(FileErrorText(sizes.error));
    return false;
  }
  for (const Finding& f : findings)
    if (IsMendedByNewIndex(f)) return RecreateIndex(session, log) == exit_status::kDone;
  return true;
}

// The findings of the database and its files; false after a data file
// error (logged).
bool Examine(CommandSession& session, DatabaseImage& image, std::vector<Finding>& findings,
             EventLog& log) {
  if (FileError e = ReadDatabaseImage(session.dos, AreaFilePath(session.cfg), image)) {
    log.Error(FileErrorText(e));
    log.Summary("check: " + StoppedText(e));
    return false;
  }
  findings = ExamineRecords(image);
  for (auto* examine : {ExamineFiles, ExamineSizes}) {
    std::vector<Finding> files = examine(session.dos, image);
    findings.insert(findings.end(), files.begin(), files.end());
  }
  return true;
}

std::size_t ProblemCount(const std::vector<Finding>& findings) {
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(), IsProblem));
}

std::string CountsOf(const DatabaseImage& image) {
  return Counted(image.master.size() / kMasterLength, "record", "records") + ", " +
         Counted(image.index.size() / kIndexLength, "index entry", "index entries");
}

}  // namespace

// The status tells whether the database is sound at the end: after a
// repair, what the repair could not mend keeps it at 1.
int RunCheckCommand(const CheckRequest& request, CommandSession& session, EventLog& log) {
  DatabaseImage image;
  std::vector<Finding> findings;
  if (!Examine(session, image, findings, log)) return exit_status::kErrors;
  for (const Finding& f : findings)
    log.Write(IsProblem(f) ? EventLevel::warning : EventLevel::info, Describe(f));
  const std::size_t problems = ProblemCount(findings);
  if (problems == 0) {
    log.Summary("check: sound (" + CountsOf(image) + ")");
    return exit_status::kDone;
  }
  if (!request.repair) {
    log.Summary("check: " + Counted(problems, "problem", "problems") + " (" + CountsOf(image) +
                ")");
    return exit_status::kErrors;
  }
  if (!Repair(session, findings, log)) return exit_status::kErrors;
  CloseDatabase(session.db);
  if (!Examine(session, image, findings, log)) return exit_status::kErrors;
  const std::size_t left = ProblemCount(findings);
  log.Summary(
      "check: " + Counted(problems, "problem", "problems") + ", " +
      (left == 0 ? "sound after the repair" : std::to_string(left) + " left after the repair") +
      " (" + CountsOf(image) + ")");
  return left == 0 ? exit_status::kDone : exit_status::kErrors;
}

namespace {

constexpr OptionRule kCheckOptions[] = {
    {"--repair", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.check.repair); }},
};

}  // namespace

extern const CommandEntry kCheckCommand = {
    .name = "check",
    .kind = CommandKind::check,
    .summary = "check the database; --repair mends the index, double records, sizes",
    .usage =
        "Usage: corvantile check [--repair]\n"
        "\n"
        "Reads the database and reports, one line each: data files whose length is not a\n"
        "whole number of records, index entries past the end or at a deleted record,\n"
        "index names that differ from their record, records that no index entry points\n"
        "at, records present twice, on-line records whose file is missing or has another\n"
        "size than the record holds, and per area\n"
        "the files in its directory that the database does not hold. Nothing is written.\n"
        "Exit status 0 when the database is sound, 1 when problems were found.\n"
        "\n"
        "  --repair  remove the second copy of records present twice, store the file's\n"
        "            size in a record whose size differs, and re-create the index (then\n"
        "            run 'corvantile sort'); nothing else is written\n",
    .options = kCheckOptions,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunCheckCommand(v.check, session, log); },
    .finishesWhole = true,
};
