// corvantile lists: what the lists menu writes, without questions.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/job_progress.h"
#include "cli/stop_signals.h"
#include "jobs/lists.h"

namespace {

// The outputs of the lists menu, in the order its item 5 writes them.
std::vector<ListOutput> OutputsOf(const ListsRequest& request) {
  const bool none = !request.all && !request.onLine && !request.offLine && !request.filesBbs;
  std::vector<ListOutput> outputs;
  if (none || request.all) outputs.push_back(ListOutput::allList);
  if (none || request.filesBbs) outputs.push_back(ListOutput::filesBbs);
  if (none || request.onLine) outputs.push_back(ListOutput::onLineList);
  if (none || request.offLine) outputs.push_back(ListOutput::offLineList);
  return outputs;
}

// Logs what the run meets and what each output wrote.
class LoggingListsFace : public ListsFace {
 public:
  explicit LoggingListsFace(EventLog& log) : log_(log) {}

  void ErrorMet(const ListError& error) override { log_.Error(error.line1 + " " + error.line2); }
  void ListDirectoryMissing(const std::string& listPath, bool create) override {
    if (create) {
      log_.Info("creating the directory of " + listPath);
    } else {
      log_.Warning("skipped " + listPath + ": its directory does not exist");
    }
  }
  void DirectoryFailed(const std::string& listPath) override {
    log_.Error("can't create the directory of " + listPath + "; no more FILES.BBS written");
  }
  bool StopRequested() override { return StopSignal() != 0; }
  void ListingKept(const std::string& listPath) override {
    log_.Warning("kept " + listPath + " as it is: it is read-only");
  }
  void OutputFinished(ListOutput, const ListsOutcome& outcome) override {
    for (const std::string& path : outcome.written) log_.Info("wrote " + path);
    if (outcome.error) log_.Error(FileErrorText(outcome.error));
  }

 private:
  EventLog& log_;
};

}  // namespace

namespace {

// Writes the outputs; the number written whole.
int WriteOutputs(const ListsRequest& request, const std::vector<ListOutput>& outputs,
                 CommandSession& session, EventLog& log) {
  session.db.readOnly = true;  // the lists read the data files and write text files only
  if (!OpenSoundDatabase(session, log)) return 0;
  ListsSource source;
  if (FileError e = LoadListsDatabase(session.db, source.db)) {
    log.Error(FileErrorText(e));
    return 0;
  }
  BarProgress progress(log.bar());
  ComputeAreaTotals(source, session.db.areaCount, progress);

  const ListsInput in{session.db, session.dos, session.cfg, HomePath(session.dos)};
  ListsPolicy policy;
  policy.includeCdRomFiles = request.cdRom;
  policy.createListDirectories = request.createDirectories ? Decision::yes : Decision::no;
  policy.dryRun = request.dryRun;
  LoggingListsFace face(log);
  int written = 0;
  for (const ListsOutcome& outcome : WriteLists(in, source, outputs, policy, face))
    if (!outcome.error && !outcome.endedOnDirectory && !outcome.stopped && outcome.errors.empty())
      ++written;
  return written;
}

}  // namespace

int RunListsCommand(const ListsRequest& request, CommandSession& session, EventLog& log) {
  const std::vector<ListOutput> outputs = OutputsOf(request);
  const int written = WriteOutputs(request, outputs, session, log);
  if (StopSignal() != 0) log.Error("stopped by signal " + std::to_string(StopSignal()));
  log.Summary("lists: " + std::to_string(written) + " of " + std::to_string(outputs.size()) +
              " outputs written, " + Counted(log.errors(), "error", "errors"));
  return log.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
}
