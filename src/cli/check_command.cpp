// corvantile check [--repair]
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
    case FindingKind::filesNotInDatabase:
      return "area " + std::to_string(f.area) + " " + f.areaDescription + ": " +
             Counted(f.count, "file", "files") + " in " + f.path + " not in the database";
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
  for (const Finding& f : findings)
    if (IsMendedByNewIndex(f)) return RecreateIndex(session, log) == exit_status::kDone;
  return true;
}

}  // namespace

int RunCheckCommand(const CheckRequest& request, CommandSession& session, EventLog& log) {
  DatabaseImage image;
  if (FileError e = ReadDatabaseImage(session.dos, AreaFilePath(session.config), image)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  std::vector<Finding> findings = ExamineRecords(image);
  std::vector<Finding> files = ExamineFiles(session.dos, image);
  findings.insert(findings.end(), files.begin(), files.end());
  int problems = 0;
  for (const Finding& f : findings) {
    log.Write(IsProblem(f) ? EventLevel::warning : EventLevel::info, Describe(f));
    if (IsProblem(f)) ++problems;
  }
  if (request.repair && problems > 0 && !Repair(session, findings, log))
    return exit_status::kErrors;
  const std::string counts =
      Counted(image.master.size() / kMasterLength, "record", "records") + ", " +
      Counted(image.index.size() / kIndexLength, "index entry", "index entries");
  log.Summary(problems == 0
                  ? "check: sound (" + counts + ")"
                  : "check: " + Counted(problems, "problem", "problems") + " (" + counts + ")");
  return problems == 0 ? exit_status::kDone : exit_status::kErrors;
}
