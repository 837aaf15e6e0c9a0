// corvantile copy DIR and corvantile move DIR: main menu item 3 without
// questions.
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/directory_argument.h"
#include "cli/progress_bar.h"
#include "cli/stop_signals.h"
#include "fsys/fsys.h"
#include "jobs/transfer/copy_move.h"

namespace {

// ": reason" after a failure's line, nothing when the system left none.
std::string WithReason(const std::string& reason) {
  return reason.empty() ? "" : ": " + reason;
}

// The run's events as log lines, and its count on the progress bar.
class LoggingFace : public CopyMoveFace {
 public:
  // The bar's total is fixed here, so the face has to be built after LeaveRecentFiles has
  // shortened the list; otherwise the count would never reach its total.
  LoggingFace(EventLog& log, TransferMode mode, std::size_t files)
      : log_(log), verb_(mode == TransferMode::copy ? "copied" : "moved") {
    log_.bar().Start(mode == TransferMode::copy ? "copy" : "move",
                     static_cast<std::int64_t>(files));
  }

  // Turns one file's outcome into its log line. The switch has no default, so a compiler that
  // checks enum switches can point out a FileResult added later without a line of its own.
  void FileDone(const FileOutcome& outcome, const CopyMoveTally&) override {
    // Counted before the switch, so a file that is left, kept or failed moves the bar on just as a
    // transferred one does.
    log_.bar().Update(++done_);
    const std::string& name = outcome.file.name;
    const std::string& to = outcome.destination;
    switch (outcome.result) {
      case FileResult::transferred:
        log_.Info(verb_ + " " + name + " to " + to);
        return LogRecordSize(outcome);
      case FileResult::offLineDeleted:
        return log_.Info("deleted " + name + ": marked off-line");
      case FileResult::offLineMoved:
        return log_.Info("moved " + name + " to " + to + ": marked off-line");
      case FileResult::offLineLeft:
        return log_.Info("left " + name + ": marked off-line");
      case FileResult::cdRom:
        return log_.Info("left " + name + ": marked CD-ROM");
      case FileResult::alreadyInPlace:
        return log_.Info("left " + name + ": already in " + to);
      case FileResult::notInDatabase:
        return log_.Warning("left " + name + ": not in CORVDATA.BBS");
      case FileResult::noPath:
        return log_.Warning("left " + name + ": its record has no path");
      case FileResult::notOnLine:
        return log_.Warning("left " + name + ": not marked on-line");
      case FileResult::overwriteDenied:
        // The name is joined straight onto the destination, which therefore has to end in its
        // separator for the line to show a proper path.
        return log_.Warning("kept " + to + name + ": it exists (--overwrite replaces it)");
      case FileResult::directoryMissing:
        return log_.Warning("left " + name + ": " + to + " does not exist");
      case FileResult::leavesDrive:
        return log_.Error("left " + name + ": " + to + " leads out of its drive");
      case FileResult::skippedOnError:
        // The stored verb also tells the mode here: a new wording for "copied" in the constructor
        // must be matched in this comparison, or failed copies would be logged as moves.
        return log_.Error("could not " + std::string(verb_ == "copied" ? "copy " : "move ") + name +
                          " to " + to + WithReason(outcome.reason));
    }
  }

  // A record that held another size now holds the file's (or the most its
  // field can hold).
  void LogRecordSize(const FileOutcome& outcome) {
    // Without an earlier size there is no change to the record to report, so the transfer line
    // stands alone.
    if (!outcome.recordSizeBefore) return;
    const std::string& name = outcome.file.name;
    const std::string size = std::to_string(outcome.file.size);
    log_.Info("record of " + name + ": size " + std::to_string(*outcome.recordSizeBefore) + " -> " +
              std::to_string(RecordSizeOf(outcome.file.size)));
    // The size just logged is not the real one for a file above the limit, so a warning gives both
    // numbers. A file of exactly kLargestRecordSize bytes still fits and gets none.
    if (outcome.file.size > kLargestRecordSize)
      log_.Warning("record of " + name + ": the file has " + size + " bytes, the record holds " +
                   std::to_string(kLargestRecordSize) + ", the largest size it can");
  }

  // Kept because RunEnding is given only the kind of end and a reason, while both of its messages
  // name the directory.
  void DestinationChosen(const std::string& destination) override { destination_ = destination; }
  bool StopRequested() override { return StopSignal() != 0; }

  // Logs the two ends that concern the destination directory. A stop by signal is logged by
  // RunTransferCommand after the bar is cleared, and the other ends add no line here.
  void RunEnding(RunEnd end, const std::string& reason) override {
    if (end == RunEnd::noRoom)
      log_.Error("no room for the next file in " + destination_ + "; the run ends");
    if (end == RunEnd::directoryFailed)
      log_.Error("can't create " + destination_ + WithReason(reason) + "; the run ends");
  }

 private:
  EventLog& log_;
  std::string verb_;
  // Empty until DestinationChosen is first called, then the latest directory reported.
  std::string destination_;
  // Outcomes of every kind so far, not just successful transfers; this is the bar's position.
  std::int64_t done_ = 0;
};

// Takes out the files modified less than minAge seconds ago (they may still
// be arriving), each with a log line; they stay for the next run.
std::size_t LeaveRecentFiles(DosSystem& dos, const std::string& sourceDir, int minAge,
                             std::vector<SourceFile>& files, EventLog& log) {
  // Zero or less turns the age check off, so no file's time is even looked up.
  if (minAge <= 0) return 0;
  // The predicate logs as it decides. That gives one line per file because erase_if tests each
  // element once, and its result is the number taken out, which the summary needs later.
  return std::erase_if(files, [&](const SourceFile& file) {
    const std::optional<std::int64_t> age = SecondsSinceModified(dos, sourceDir + file.name);
    // A file whose age can't be told stays in the job. The limit itself counts as old enough: with
    // minAge 120, a file of 119 s is left for later and one of 120 s is taken.
    if (!age || *age >= minAge) return false;
    log.Info("left " + file.name + ": modified " + std::to_string(*age) +
             " s ago, it may still be arriving");
    return true;
  });
}

// Answers beforehand what the menu would ask, since nobody is there to reply: missing directories
// are created, a failed file is skipped so that the run goes on, and an existing target is
// replaced only with --overwrite. offLineDestination is the resolved DOS path, not the text typed
// after move=, and matters only when the off-line action is moveAway.
CopyMovePolicy PolicyOf(const TransferRequest& request, TransferMode mode,
                        const std::string& offLineDestination) {
  CopyMovePolicy policy;
  policy.mode = mode;
  policy.stampNow = request.stamp;
  policy.offLine = request.offLine;
  policy.offLineDestination = offLineDestination;
  policy.askOffLineDestination = false;
  policy.createDirectories = Decision::yes;
  policy.overwrite = request.overwrite ? Decision::yes : Decision::no;
  policy.skipFailed = Decision::yes;
  policy.dryRun = request.dryRun;
  return policy;
}

// The files of the directory the run did not take away: all but those
// moved into their areas or away (or, copying, all but those copied).
std::size_t FilesLeft(std::size_t files, const CopyMoveOutcome& outcome, TransferMode mode) {
  // The subtraction is unsigned, so files must be the size of the same list the tally was made
  // from; a smaller number would wrap to a huge one.
  if (mode == TransferMode::copy)
    return files - static_cast<std::size_t>(outcome.tally.transferred);
  // Counts the outcomes that took a file out of the directory. Of 10 files with 6 transferred, 1
  // deleted and 1 moved away as off-line, gone is 8 and 2 are left. A file with no outcome, as
  // after an early end, counts as left.
  std::size_t gone = 0;
  for (const FileOutcome& f : outcome.files) {
    const FileResult r = f.result;
    gone += r == FileResult::transferred || r == FileResult::offLineDeleted ||
            r == FileResult::offLineMoved;
  }
  return files - gone;
}

}  // namespace

// Runs one copy or move from start to summary and returns the exit status. Both directories are
// checked before the database is opened, so a wrong argument ends as a usage error without
// touching it. After that, recent files are taken out, the job runs with LoggingFace as its
// listener, and the closing lines follow once the bar is gone.
int RunTransferCommand(const TransferRequest& request, TransferMode mode, CommandSession& session,
                       EventLog& log) {
  const char* command = mode == TransferMode::copy ? "copy" : "move";
  DirectoryArgument source = DosDirectory(session.dos, request.directory);
  // Stays at its defaults unless off-line files are to be moved away; its empty error then lets
  // the check below pass over it.
  DirectoryArgument offLine;
  if (request.offLine == OffLineAction::moveAway)
    offLine = DosDirectory(session.dos, request.offLineDirectory);
  for (const DirectoryArgument* d : {&source, &offLine}) {
    if (d->error.empty()) continue;
    log.UsageError(command, d->error);
    return exit_status::kUsage;
  }
  if (!OpenSoundDatabase(session, log)) {
    log.Summary(std::string(command) + ": stopped, nothing written");
    return exit_status::kErrors;
  }
  CopyMoveRequest job;
  job.sourceDir = source.dosPath;
  job.files = ListSourceFiles(session.dos, job.sourceDir);
  for (const std::string& name : LinksPassedOver(session.dos, job.sourceDir))
    log.Warning(LinkPassedOverText(name));
  // Has to come before the face is built and the job is run, as both use the shortened list. The
  // number is kept because these files still belong in the summary's totals.
  const std::size_t recent =
      LeaveRecentFiles(session.dos, job.sourceDir, request.minAgeSeconds, job.files, log);
  LoggingFace face(log, mode, job.files.size());
  CopyMoveOutcome outcome =
      RunCopyMove(session.db, session.dos, job, PolicyOf(request, mode, offLine.dosPath), face);
  // The bar shares the terminal with the log, so it is taken off its line before the closing
  // messages are written.
  log.bar().Clear();
  if (outcome.error) log.Error(FileErrorText(outcome.error));
  if (outcome.end == RunEnd::stopped)
    log.Error("stopped by signal " + std::to_string(StopSignal()));
  // The recent files are added back to both the total and the rest. With 12 files found, 2 of them
  // recent, and 7 moved, it reads 7 of 12 files moved and 5 left: 3 from the job and the 2 recent
  // ones.
  log.Summary(std::string(command) + ": " + std::to_string(outcome.tally.transferred) + " of " +
              std::to_string(job.files.size() + recent) + " files " +
              (mode == TransferMode::copy ? "copied" : "moved") + " (" +
              std::to_string(outcome.tally.totalBytes) + " bytes), " +
              std::to_string(FilesLeft(job.files.size(), outcome, mode) + recent) + " left");
  return log.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
}

namespace {

// Returns an empty text when the value was accepted, otherwise the message to show. An earlier
// directory is not cleared by keep or delete, which does no harm because it is read only for
// moveAway.
std::string ParseOffline(TransferRequest& t, const std::string& value) {
  if (value == "keep") {
    t.offLine = OffLineAction::leave;
  } else if (value == "delete") {
    // "move=" is 5 characters long, so the size test turns away a move without a directory, which
    // then gets the message below. "move=D:\OLD" stores "D:\OLD".
    t.offLine = OffLineAction::remove;
  } else if (value.starts_with("move=") && value.size() > 5) {
    t.offLine = OffLineAction::moveAway;
    t.offLineDirectory = value.substr(5);
  } else {
    return "'--offline' is keep, delete or move=DIR, not '" + value + "'";
  }
  return "";
}

// Shared by both commands, so an option added here appears in copy and move alike and needs its
// line in TransferUsage. The second field is true for an option that takes a value.
constexpr OptionRule kTransferOptions[] = {
    {"--stamp", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.transfer.stamp); }},
    {"--overwrite", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.transfer.overwrite); }},
    {"--offline", true,
     [](Invocation& v, const std::string& value) { return ParseOffline(v.transfer, value); }},
    {"--min-age", true, option::SetMinAge},
    {"--dry-run", false, option::SetDryRun},
};

// The help of copy and move, which differ only in their verb.
std::string TransferUsage(const std::string& command, const std::string& does,
                          const std::string& stamped) {
  return "Usage: corvantile " + command +
         " DIR [--stamp] [--overwrite] [--offline keep|delete|move=DIR]\n"
         "                       [--min-age SECONDS] [--dry-run]\n"
         "\n" +
         does +
         " the known on-line files of DIR into their areas' directories, creating\n"
         "missing ones. A target that exists is kept and logged.\n"
         "\n"
         "  --stamp              give every " +
         stamped +
         " the present date and time\n"
         "  --overwrite          replace a target that exists\n"
         "  --offline keep       leave the off-line files of DIR alone (default)\n"
         "  --offline delete     delete them\n"
         "  --offline move=DIR   move them to DIR\n"
         "  --min-age SECONDS    leave files modified less than SECONDS ago (default 120;\n"
         "                       0 takes every file), each with a log line\n"
         "  --dry-run            tell every event as it would happen and write nothing\n";
}

// Both texts must stay above the command entries: the entries keep pointers into them, and objects
// in one file are initialized in the order of their definitions.
const std::string kCopyUsage = TransferUsage("copy", "Copies", "copy");
const std::string kMoveUsage = TransferUsage("move", "Moves", "file");

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes the entry
// visible to the list of commands.
extern const CommandEntry kCopyCommand = {
    .name = "copy",
    .kind = CommandKind::copy,
    .summary = "copy the known files of a directory into their areas' directories",
    .usage = kCopyUsage.c_str(),
    .options = kTransferOptions,
    .operands =
        [](Invocation& v, const std::vector<std::string>& words) {
          return option::TakeDirectory("copy", words, v.transfer.directory);
        },
    .run =
        [](const Invocation& v, CommandSession& session, EventLog& log) {
          return RunTransferCommand(v.transfer, TransferMode::copy, session, log);
        },
};

// Differs from the copy entry in its texts and in the TransferMode it passes on; the options and
// the run function are the same.
extern const CommandEntry kMoveCommand = {
    .name = "move",
    .kind = CommandKind::move,
    .summary = "move the known files of a directory into their areas' directories",
    .usage = kMoveUsage.c_str(),
    .options = kTransferOptions,
    .operands =
        [](Invocation& v, const std::vector<std::string>& words) {
          return option::TakeDirectory("move", words, v.transfer.directory);
        },
    .run =
        [](const Invocation& v, CommandSession& session, EventLog& log) {
          return RunTransferCommand(v.transfer, TransferMode::move, session, log);
        },
};
