// corvantile copy DIR and corvantile move DIR: main menu item 3 without
// questions.
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/directory_argument.h"
#include "cli/progress_bar.h"
#include "jobs/copy_move.h"

namespace {

// The run's events as log lines, and its count on the progress bar.
class LoggingFace : public CopyMoveFace {
 public:
  LoggingFace(EventLog& log, TransferMode mode, std::size_t files)
      : log_(log), verb_(mode == TransferMode::copy ? "copied" : "moved") {
    log_.bar().Start(mode == TransferMode::copy ? "copy" : "move",
                     static_cast<std::int64_t>(files));
  }

  void FileDone(const FileOutcome& outcome, const CopyMoveTally&) override {
    log_.bar().Update(++done_);
    const std::string& name = outcome.file.name;
    const std::string& to = outcome.destination;
    switch (outcome.result) {
      case FileResult::transferred:
        return log_.Info(verb_ + " " + name + " to " + to);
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
        return log_.Warning("kept " + to + name + ": it exists (--overwrite replaces it)");
      case FileResult::directoryMissing:
        return log_.Warning("left " + name + ": " + to + " does not exist");
      case FileResult::skippedOnError:
        return log_.Error("could not " + std::string(verb_ == "copied" ? "copy " : "move ") + name +
                          " to " + to);
    }
  }

  void DestinationChosen(const std::string& destination) override { destination_ = destination; }

  void RunEnding(RunEnd end) override {
    if (end == RunEnd::noRoom)
      log_.Error("no room for the next file in " + destination_ + "; the run ends");
    if (end == RunEnd::directoryFailed)
      log_.Error("can't create " + destination_ + "; the run ends");
  }

 private:
  EventLog& log_;
  std::string verb_;
  std::string destination_;
  std::int64_t done_ = 0;
};

CopyMovePolicy PolicyOf(const TransferRequest& request, TransferMode mode,
                        const std::string& offLineDestination) {
  CopyMovePolicy policy;
  policy.mode = mode;
  policy.stampNow = request.stamp;
  switch (request.offline) {
    case OfflineAction::keep:
      policy.offLine = OffLineAction::leave;
      break;
    case OfflineAction::remove:
      policy.offLine = OffLineAction::remove;
      break;
    case OfflineAction::move:
      policy.offLine = OffLineAction::moveAway;
      break;
  }
  policy.offLineDestination = offLineDestination;
  policy.askOffLineDestination = false;
  policy.createDirectories = Decision::yes;
  policy.overwrite = request.overwrite ? Decision::yes : Decision::no;
  policy.skipFailed = Decision::yes;
  return policy;
}

}  // namespace

int RunTransferCommand(const TransferRequest& request, TransferMode mode, CommandSession& session,
                       EventLog& log) {
  const char* command = mode == TransferMode::copy ? "copy" : "move";
  DirectoryArgument source = DosDirectory(session.dos, request.directory);
  DirectoryArgument offLine;
  if (request.offline == OfflineAction::move)
    offLine = DosDirectory(session.dos, request.offlineDirectory);
  for (const DirectoryArgument* d : {&source, &offLine}) {
    if (d->error.empty()) continue;
    log.UsageError(command, d->error);
    return exit_status::kUsage;
  }
  if (!OpenSoundDatabase(session, log)) return exit_status::kErrors;
  CopyMoveRequest job;
  job.sourceDir = source.dosPath;
  job.files = ListSourceFiles(session.dos, job.sourceDir);
  LoggingFace face(log, mode, job.files.size());
  CopyMoveOutcome outcome =
      RunCopyMove(session.db, session.dos, job, PolicyOf(request, mode, offLine.dosPath), face);
  log.bar().Clear();
  if (outcome.error) log.Error(FileErrorText(outcome.error));
  const std::size_t left = outcome.files.size() - outcome.tally.transferred;
  log.Summary(std::string(command) + ": " + std::to_string(outcome.tally.transferred) + " of " +
              std::to_string(job.files.size()) + " files " +
              (mode == TransferMode::copy ? "copied" : "moved") + " (" +
              std::to_string(outcome.tally.totalBytes) + " bytes), " + std::to_string(left) +
              " left");
  return log.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
}
