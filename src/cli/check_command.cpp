// corvantile check [--repair] [--hash] [--verify], corvantile duplicates
#include <algorithm>
#include <string>
#include <vector>

#include "cli/bar_progress.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "jobs/maintenance/content_pass.h"
#include "jobs/maintenance/integrity_check.h"
#include "jobs/maintenance/record_blocks.h"
#include "store/areas.h"
#include "store/database.h"
#include "store/long_names.h"
#include "store/records.h"

namespace {

// An empty name is printed as a word, so that a message about an entry or record without a name
// has no gap in it: "index entry 5 is (deleted), but its record 7 is GAME.ZIP".
std::string NameText(const std::string& name) {
  return name.empty() ? "(deleted)" : name;
}

// Builds the one log line of a finding from the fields that its kind uses; the other fields are
// not looked at. The switch has no default label, so a compiler that warns about unhandled
// enumerators can point out a new kind that has no text yet.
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
      // The separator goes in front of every number but the first, because areas is still empty
      // then: areas 3 and 12 give "3, 12".
      for (std::int16_t area : f.areas) areas += (areas.empty() ? "" : ", ") + std::to_string(area);
      return f.name + " is in several areas: " + areas;
    }
    case FindingKind::blockNotOwn:
      return record + " (" + f.name + ") holds a block of the program's that is not its own";
    case FindingKind::longNameBroken:
      return record + " (" + f.name + ") refers to a long name that " + kLongNamesFileName +
             " does not hold";
  }
  // Reached only for a value that no case above names; the log line is then empty.
  return "";
}

// What one examination of the database leaves: the number of problems
// and, for a repair, the findings it mends (the others are only reported).
struct Examination {
  // Counts only findings that IsProblem accepts, with or without --repair. The two members below
  // are filled only for a repair, so a plain check keeps no findings in memory.
  std::size_t problems = 0;
  std::vector<Finding> toMend;
  bool newIndex = false;  // a finding that re-creating the index mends
};

// True for the findings the repair mends one by one.
bool IsMendedOneByOne(const Finding& f) {
  // A kind listed here is kept in toMend and handed to the three mending steps of Repair. Adding a
  // kind here has an effect only if one of those steps deals with it; otherwise the finding is
  // collected and turns up again in the second examination.
  switch (f.kind) {
    case FindingKind::recordTwice:
    case FindingKind::blockNotOwn:
    case FindingKind::longNameBroken:
    case FindingKind::sizeDiffers:
      return true;
    default:
      return false;
  }
}

// Removes the second copies, then re-creates the index when a finding asks
// for it; false after a data file error (logged).
bool Repair(CommandSession& session, const Examination& examination, EventLog& log) {
  // The examination worked on an image read from the files, so the database is opened only now,
  // for writing the mends. It stays open on return: CheckDatabase closes it after a success,
  // RunCheckCommand or the session's destructor after a failure.
  if (FileError e = OpenDatabase(session)) {
    log.Error(FileErrorText(e));
    return false;
  }
  RemovalOutcome removal = RemoveSecondCopies(session.db, examination.toMend);
  // Logged before the error is looked at, so that the log names the records already removed even
  // when a later removal failed. The two steps below keep the same order.
  for (std::int32_t n : removal.removed)
    log.Info("removed record " + std::to_string(n) + ", a second copy");
  if (removal.error) {
    log.Error(FileErrorText(removal.error));
    return false;
  }
  // Each step gets the whole list, not just its own kinds. The outcome type is shared too: here
  // and for the sizes, "removed" holds the numbers of the records that were changed, and no record
  // is taken away.
  RemovalOutcome blocks = MendBlocks(session.db, examination.toMend);
  for (std::int32_t n : blocks.removed)
    log.Info("cleared what was not its own in the block of record " + std::to_string(n));
  if (blocks.error) {
    log.Error(FileErrorText(blocks.error));
    return false;
  }
  RemovalOutcome sizes = StoreFileSizes(session.db, examination.toMend);
  for (std::int32_t n : sizes.removed)
    log.Info("stored the file's size in record " + std::to_string(n));
  if (sizes.error) {
    log.Error(FileErrorText(sizes.error));
    return false;
  }
  // Comes last, so that the index is built from the records as the steps above left them. When no
  // finding asked for it, for instance when only a file size differed, this function leaves the
  // index alone.
  if (examination.newIndex) return RecreateIndex(session, log) == exit_status::kDone;
  return true;
}

// Logs the failure twice, as an error and as the command's summary, and returns false in every
// case, so that Examine can report and leave in one statement.
bool Stopped(const FileError& e, EventLog& log) {
  log.Error(FileErrorText(e));
  log.Summary("check: " + StoppedText(e));
  return false;
}

// Examines the database and its files, handing each finding to sink as it
// is found, so that a database of any size is checked in bounded memory;
// false after a data file error (logged).
bool Examine(CommandSession& session, DatabaseImage& image, const FindingSink& sink,
             EventLog& log) {
  // The image and the long names are both loaded before the first finding goes out, so a failure
  // in either of them stops the check without a partial list. ExamineBlocks needs the names to
  // tell whether a reference leads anywhere.
  if (FileError e = ReadDatabaseImage(session.dos, AreaFilePath(session.cfg), image))
    return Stopped(e, log);
  LongNames names;
  if (FileError e = names.Load(session.dos)) return Stopped(e, log);
  ExamineRecords(image, sink);
  ExamineBlocks(image, names, sink);
  ExamineFiles(session.dos, image, sink);
  ExamineSizes(session.dos, image, sink);
  // The examining passes return nothing; a read that fails during them is kept in the image and
  // looked at here. The sink may therefore have received findings already when the result is
  // false, and its counts must not be taken as complete.
  if (image.readError) return Stopped(image.readError, log);
  return true;
}

// Takes the numbers from the image given, so after a repair they are those of the database read
// anew, not those of the first examination.
std::string CountsOf(const DatabaseImage& image) {
  return Counted(static_cast<std::size_t>(image.MasterRecords()), "record", "records") + ", " +
         Counted(static_cast<std::size_t>(image.IndexEntries()), "index entry", "index entries");
}

// The content pass of --hash and --verify, after the check: 1 when a file
// no longer matches its record, could not be read, or the pass was stopped.
int RunContentPass(const CheckRequest& request, CommandSession& session, EventLog& log) {
  // Opens the database itself, so the caller must have closed what the check left open.
  if (FileError e = OpenDatabase(session)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  BarProgress progress(log.bar());
  // The values are matched to the policy's fields by position, so their order matters.
  const ContentPassPolicy policy{request.hash, request.verify};
  const ContentPassOutcome outcome =
      RunContentPass(session.db, session.dos, policy, progress, [&](const ContentEvent& e) {
        const std::string record = "record " + std::to_string(e.record) + ": ";
        switch (e.kind) {
          case ContentEvent::Kind::hashed:
            // Returning the call leaves the switch without a break. A file newly hashed is plain
            // information; the other two kinds are warnings and also turn the exit status to 1
            // through the counts below.
            return log.Info(record + "hashed " + e.file);
          case ContentEvent::Kind::changed:
            return log.Warning(record + e.file + " no longer has the content the record knows");
          case ContentEvent::Kind::unreadable:
            return log.Warning(record + "can't read " + e.file);
        }
      });
  // An error does not end the function: the summary still tells how many files were done before
  // it.
  if (outcome.error) log.Error(FileErrorText(outcome.error));
  std::string summary = "check: " + Counted(outcome.hashed, "file hashed", "files hashed");
  // The verify counts appear whenever --verify was given, even as zeros, so that a run without
  // changes says so. The unreadable count appears only when it is above zero. "changed" is passed
  // twice because the word has no separate plural.
  if (request.verify)
    summary += ", " + Counted(outcome.verified, "file verified", "files verified") + ", " +
               Counted(outcome.changed, "changed", "changed");
  if (outcome.unreadable > 0)
    summary += ", " + Counted(outcome.unreadable, "unreadable", "unreadable");
  if (outcome.stopped) summary += " (stopped: the next run goes on from there)";
  log.Summary(summary);
  const bool sound =
      !outcome.error && !outcome.stopped && outcome.changed == 0 && outcome.unreadable == 0;
  return sound ? exit_status::kDone : exit_status::kErrors;
}

int CheckDatabase(const CheckRequest& request, CommandSession& session, EventLog& log) {
  // The same image serves both examinations; the second one fills it again, and the last summary
  // counts from that.
  DatabaseImage image;
  Examination found;
  const bool examined = Examine(
      session, image,
      [&](const Finding& f) {
        // Every finding is logged, but one that is no problem goes out as information and does not
        // affect the count or the exit status.
        log.Write(IsProblem(f) ? EventLevel::warning : EventLevel::info, Describe(f));
        if (IsProblem(f)) ++found.problems;
        if (!request.repair) return;
        // Two separate tests rather than an either-or: one finding may need a mend of its own and
        // a new index as well.
        if (IsMendedOneByOne(f)) found.toMend.push_back(f);
        if (IsMendedByNewIndex(f)) found.newIndex = true;
      },
      log);
  if (!examined) return exit_status::kErrors;
  const std::size_t problems = found.problems;
  // Decided before the repair: with a count of 0 nothing is opened or written, even under
  // --repair.
  if (problems == 0) {
    log.Summary("check: sound (" + CountsOf(image) + ")");
    return exit_status::kDone;
  }
  if (!request.repair) {
    log.Summary("check: " + Counted(problems, "problem", "problems") + " (" + CountsOf(image) +
                ")");
    return exit_status::kErrors;
  }
  if (!Repair(session, found, log)) return exit_status::kErrors;
  // The second examination reads the files by name again, so the database that Repair opened is
  // closed first.
  CloseDatabase(session.db);
  std::size_t left = 0;
  // Only counts: the first examination has already logged the findings. With 5 problems before and
  // 2 now, the summary reads "5 problems, 2 left after the repair" and the status is 1.
  if (!Examine(
          session, image, [&left](const Finding& f) { left += IsProblem(f) ? 1 : 0; }, log))
    return exit_status::kErrors;
  log.Summary(
      "check: " + Counted(problems, "problem", "problems") + ", " +
      (left == 0 ? "sound after the repair" : std::to_string(left) + " left after the repair") +
      " (" + CountsOf(image) + ")");
  return left == 0 ? exit_status::kDone : exit_status::kErrors;
}

}  // namespace

// The status tells whether the database is sound at the end: after a
// repair, what the repair could not mend keeps it at 1.
int RunCheckCommand(const CheckRequest& request, CommandSession& session, EventLog& log) {
  // The content pass runs whatever the check returned, and a failed check is not hidden by a good
  // pass: 1 and then 0 gives 1, 0 and then 1 gives 1.
  const int status = CheckDatabase(request, session, log);
  if (!request.hash && !request.verify) return status;
  // A repair that failed returns with the database still open, and RunContentPass opens it again.
  CloseDatabase(session.db);
  const int content = RunContentPass(request, session, log);
  return status == exit_status::kDone ? content : status;
}

int RunDuplicatesCommand(CommandSession& session, EventLog& log) {
  // Set before the open, so that the functions called by OpenDatabase find the flag in place.
  session.db.readOnly = true;
  if (FileError e = OpenDatabase(session)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  std::vector<ContentSet> sets;
  // All sets are gathered before the first line is logged, so an error here leaves no partial
  // list.
  if (FileError e = FindContentSets(session.db, sets)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  std::size_t records = 0;
  for (const ContentSet& set : sets) {
    std::string files;
    for (const std::string& file : set.files) files += (files.empty() ? "" : ", ") + file;
    log.Info("same content (" + std::to_string(set.size) + " bytes, SHA-256 " + set.sha256 +
             "): " + files);
    // Adds up the members of all sets for the summary: one set of 2 files and one of 3 give 2 sets
    // and 5 records.
    records += set.files.size();
  }
  log.Summary("duplicates: " + Counted(sets.size(), "set", "sets") + " of equal content (" +
              Counted(records, "record", "records") + ")");
  // Equal content is a result, not a fault, so the status is 0 whether or not sets were found.
  return exit_status::kDone;
}

namespace {

// All three are plain flags without a value, so the string handed to the function is ignored. They
// are independent and may be combined.
constexpr OptionRule kCheckOptions[] = {
    {"--repair", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.check.repair); }},
    {"--hash", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.check.hash); }},
    {"--verify", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.check.verify); }},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets the
// command table refer to it. The fields must stay in the order in which CommandEntry declares
// them. finishesWhole makes RunJob log a stop signal after the command has ended and turn its
// status into 1.
extern const CommandEntry kCheckCommand = {
    .name = "check",
    .kind = CommandKind::check,
    .summary =
        "check the database; --repair mends the index, double records, sizes;\n"
        "            --hash stores the files' content hashes, --verify compares them",
    .usage =
        "Usage: corvantile check [--repair] [--hash] [--verify]\n"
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
        "            run 'corvantile sort'); also clear a block of the program's in the\n"
        "            reserved bytes that is not the record's own, and a long-name\n"
        "            reference that leads to no name; nothing else is written\n"
        "  --hash    then read every on-line file whose record lacks its CRC-32 and\n"
        "            SHA-256 and store them, each record as soon as it is known (a run\n"
        "            that is stopped is continued by the next one)\n"
        "  --verify  then read every on-line file whose record knows its content and\n"
        "            report the files whose content no longer matches\n",
    .options = kCheckOptions,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunCheckCommand(v.check, session, log); },
    .finishesWhole = true,
};

// Leaves options, operands and finishesWhole at their defaults: the command takes no options or
// other words, and RunJob returns its status as it is.
extern const CommandEntry kDuplicatesCommand = {
    .name = "duplicates",
    .kind = CommandKind::duplicates,
    .summary = "list the sets of records of equal content across every area",
    .usage =
        "Usage: corvantile duplicates\n"
        "\n"
        "Lists the sets of records of equal content (the same size and SHA-256), across\n"
        "every area, on-line, off-line and CD-ROM alike: one line a set, then a summary.\n"
        "Records whose content is not known yet are not listed: 'corvantile check\n"
        "--hash' reads them. Nothing is written.\n",
    .run = [](const Invocation&, CommandSession& session,
              EventLog& log) { return RunDuplicatesCommand(session, log); },
};
