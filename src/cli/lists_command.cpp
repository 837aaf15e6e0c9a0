// corvantile lists: what the lists menu writes, without questions.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/job_progress.h"
#include "jobs/lists.h"

namespace {

// One output of the lists menu, in the order its item 5 writes them.
enum class Output { allList, filesBbs, onLineList, offLineList };

std::vector<Output> OutputsOf(const ListsRequest& request) {
  const bool none = !request.all && !request.onLine && !request.offLine && !request.filesBbs;
  std::vector<Output> outputs;
  if (none || request.all) outputs.push_back(Output::allList);
  if (none || request.filesBbs) outputs.push_back(Output::filesBbs);
  if (none || request.onLine) outputs.push_back(Output::onLineList);
  if (none || request.offLine) outputs.push_back(Output::offLineList);
  return outputs;
}

// Answers the directory question from the option and logs what the run meets.
class LoggingListsFace : public ListsFace {
 public:
  LoggingListsFace(EventLog& log, bool create) : log_(log), create_(create) {}

  void ErrorMet(const ListError& error) override { log_.Error(error.line1 + " " + error.line2); }
  bool CreateListDirectories(const std::string& listPath) override {
    if (create_) {
      log_.Info("creating the directory of " + listPath);
    } else {
      log_.Warning("skipped " + listPath + ": its directory does not exist");
    }
    return create_;
  }
  void DirectoryFailed(const std::string& listPath) override {
    log_.Error("can't create the directory of " + listPath + "; no more FILES.BBS written");
  }

 private:
  EventLog& log_;
  bool create_;
};

// Writes one output; false when the run has to end.
bool Write(Output output, const ListsInput& in, ListsSource& source, const ListsPolicy& policy,
           ListsFace& face, EventLog& log) {
  static constexpr ListKind kKinds[] = {ListKind::all, ListKind::all, ListKind::onLine,
                                        ListKind::offLine};
  ListsOutcome outcome =
      output == Output::filesBbs
          ? WriteAllFilesBbs(in, source, policy, face)
          : WriteCatalogueList(in, source, kKinds[static_cast<int>(output)], policy, face);
  for (const std::string& path : outcome.written) log.Info("wrote " + path);
  if (outcome.error) log.Error(FileErrorText(outcome.error));
  return !outcome.error && !outcome.endedOnDirectory;
}

}  // namespace

int RunListsCommand(const ListsRequest& request, CommandSession& session, EventLog& log) {
  if (FileError e = OpenDatabase(session)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  ListsSource source;
  if (FileError e = LoadListsDatabase(session.db, source.db)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  BarProgress progress(log.bar());
  ComputeAreaTotals(source, session.db.areaCount, progress);

  const ListsInput in{session.db, session.dos, session.config, HomePath(session.dos)};
  ListsPolicy policy;
  policy.includeCdRomFiles = request.cdRom;
  policy.createListDirectories = Decision::ask;  // answered by the face from --no-create
  LoggingListsFace face(log, request.createDirectories);
  int written = 0;
  for (Output output : OutputsOf(request)) {
    if (!Write(output, in, source, policy, face, log)) break;
    ++written;
  }
  log.Summary("lists: " + std::to_string(written) + " of " +
              std::to_string(OutputsOf(request).size()) + " outputs written, " +
              std::to_string(log.errors()) + " errors");
  return log.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
}
