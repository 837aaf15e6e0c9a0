// corvantile lists: what the lists menu writes, without questions.
#include <string>
#include <vector>

#include "cli/bar_progress.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/stop_signals.h"
#include "jobs/lists/lists.h"
#include "jobs/lists/new_files_list.h"

namespace {

// The outputs of the lists menu, in the order its item 5 writes them; with
// --new-since only those named.
std::vector<ListOutput> OutputsOf(const ListsRequest& request) {
  // --cdrom, --no-create and --dry-run change how lists are written and do not count as naming
  // one. With none named all four are written; --new-since alone makes none false and leaves
  // outputs empty.
  const bool none =
      !request.all && !request.onLine && !request.offLine && !request.filesBbs && !request.newSince;
  std::vector<ListOutput> outputs;
  // The order is fixed here, not by the command line: --offline --all gives the list of all files,
  // then the off-line list.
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

  // An error logged here raises the log's error count, which RunListsCommand turns into the exit
  // status; the warnings below leave the status alone.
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
  // Only tells that a signal came; RunListsCommand logs which one it was.
  bool StopRequested() override { return StopSignal() != 0; }
  void ListingKept(const std::string& listPath) override {
    log_.Warning("kept " + listPath + " as it is: it is read-only");
  }
  void OutputFinished(ListOutput, const ListsOutcome& outcome) override {
    // Files written before an error are still named, so the log shows how far the output got.
    for (const std::string& path : outcome.written) log_.Info("wrote " + path);
    if (outcome.error) log_.Error(FileErrorText(outcome.error));
  }

 private:
  EventLog& log_;
};

}  // namespace

namespace {

// Writes NEWFILES.TXT; true when it was written whole.
bool WriteNewFiles(const ListsRequest& request, const ListsInput& in, EventLog& log) {
  NewFilesPolicy policy;
  // Dereferenced without a check: WriteOutputs calls this only when newSince holds a value.
  policy.since = *request.newSince;
  policy.includeCdRomFiles = request.cdRom;
  policy.dryRun = request.dryRun;
  BarProgress progress(log.bar());
  const NewFilesOutcome outcome = WriteNewFilesList(in, policy, progress);
  if (outcome.noLastRun)
    log.Info("no earlier new-files list remembered in " + in.homePath +
             std::string(kNewFilesMemoryName) + ": every file is new");
  // Errors are logged even when the file was written; the file then has its "wrote" line but is
  // not counted as whole.
  for (const ListError& error : outcome.errors) log.Error(error.line1 + " " + error.line2);
  if (outcome.error) log.Error(FileErrorText(outcome.error));
  if (outcome.written)
    log.Info("wrote " + outcome.path + ": " +
             Counted(static_cast<std::size_t>(outcome.files), "new file", "new files") + ", " +
             std::to_string(outcome.bytes) + " bytes, in " +
             Counted(static_cast<std::size_t>(outcome.areas), "area", "areas"));
  return outcome.written && outcome.errors.empty() && !outcome.error;
}

// Writes the outputs (NEWFILES.TXT after the others); the number written
// whole.
int WriteOutputs(const ListsRequest& request, const std::vector<ListOutput>& outputs,
                 CommandSession& session, EventLog& log) {
  session.db.readOnly = true;  // the lists read the data files and write text files only
  // readOnly has to be set before this call for the open to see it. When the open fails nothing is
  // written, not even NEWFILES.TXT.
  if (!OpenSoundDatabase(session, log)) return 0;
  const ListsInput in{session.db, session.dos, session.cfg, HomePath(session.dos)};
  int written = 0;
  // With --new-since alone the loading and the totals are skipped; WriteNewFiles works from the
  // input and needs no ListsSource.
  if (!outputs.empty()) {
    ListsSource source;
    if (FileError e = LoadListsDatabase(session.db, source.db)) {
      log.Error(FileErrorText(e));
      return 0;
    }
    BarProgress progress(log.bar());
    ComputeAreaTotals(source, session.db.areaCount, progress);
    ListsPolicy policy;
    policy.includeCdRomFiles = request.cdRom;
    // The answer is settled beforehand, as the command asks no questions: --no-create makes it no.
    policy.createListDirectories = request.createDirectories ? Decision::yes : Decision::no;
    policy.dryRun = request.dryRun;
    LoggingListsFace face(log);
    // An output counts only when it ended with no error, no directory failure and no stop; one
    // that wrote just some of its files before an error does not count.
    for (const ListsOutcome& outcome : WriteLists(in, source, outputs, policy, face))
      if (!outcome.error && !outcome.endedOnDirectory && !outcome.stopped && outcome.errors.empty())
        ++written;
  }
  // Tested left to right: after a signal NEWFILES.TXT is not begun, and it adds to the count only
  // when whole.
  if (request.newSince && StopSignal() == 0 && WriteNewFiles(request, in, log)) ++written;
  return written;
}

}  // namespace

int RunListsCommand(const ListsRequest& request, CommandSession& session, EventLog& log) {
  const std::vector<ListOutput> outputs = OutputsOf(request);
  const int written = WriteOutputs(request, outputs, session, log);
  // The target in the summary: --all with --new-since 7 wants 1 + 1 = 2, so a failed NEWFILES.TXT
  // gives "1 of 2"; no options at all want 4.
  const std::size_t wanted = outputs.size() + (request.newSince ? 1 : 0);
  // Logged as an error before the summary, so that a stopped run counts it and ends with kErrors.
  if (StopSignal() != 0) log.Error("stopped by signal " + std::to_string(StopSignal()));
  log.Summary("lists: " + std::to_string(written) + " of " + std::to_string(wanted) +
              " outputs written, " + Counted(log.errors(), "error", "errors"));
  // The log's count covers its whole life: under nightly it includes the errors of earlier steps,
  // and RunNightlyCommand judges a step by the rise in the count as well as by its status.
  return log.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
}

namespace {

// Each handler returns an empty string when it accepts the option and the reason when it does not;
// the flag before it is true for an option that takes a value.
constexpr OptionRule kListsOptions[] = {
    {"--all", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.lists.all); }},
    {"--online", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.lists.onLine); }},
    {"--offline", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.lists.offLine); }},
    {"--files-bbs", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.lists.filesBbs); }},
    {"--cdrom", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.lists.cdRom); }},
    {"--no-create", false,
     [](Invocation& v, const std::string&) {
       v.lists.createDirectories = false;
       return std::string();
     }},
    {"--dry-run", false, option::SetDryRun},
    {"--new-since", true,
     [](Invocation& v, const std::string& value) {
       // A value that cannot be read leaves newSince empty, and the reason returned quotes it.
       v.lists.newSince = ParseNewSince(value);
       return v.lists.newSince ? std::string()
                               : "'--new-since' needs a date (YYYY-MM-DD), a number of days or "
                                 "last-run, not '" +
                                     value + "'";
     }},
};

}  // namespace

// run hands on v.lists alone; the nightly command passes the same part of its own invocation, so
// both go through RunListsCommand.
extern const CommandEntry kListsCommand = {
    .name = "lists",
    .kind = CommandKind::lists,
    .summary = "write the catalogue lists and every area's FILES.BBS",
    .usage =
        "Usage: corvantile lists [--all] [--online] [--offline] [--files-bbs] [--cdrom]\n"
        "                        [--no-create] [--dry-run]\n"
        "                        [--new-since DATE|DAYS|last-run]\n"
        "\n"
        "Writes the catalogue lists and the FILES.BBS of every area, as the lists menu\n"
        "does. Without a list named, all four are written (menu item 5).\n"
        "\n"
        "  --all        the list of all files\n"
        "  --online     the list of on-line files\n"
        "  --offline    the list of off-line files\n"
        "  --files-bbs  the FILES.BBS of every area (the old one kept as FILES.BAK)\n"
        "  --cdrom      include the files of CD-ROM areas\n"
        "  --no-create  an area whose listing directory does not exist is an error (the\n"
        "               first level missing: skipped with a log line), instead of\n"
        "               creating the whole chain of the directory\n"
        "  --dry-run    tell every event as it would happen and write nothing\n"
        "  --new-since DATE|DAYS|last-run\n"
        "               write NEWFILES.TXT in the start-up directory: the files dated on\n"
        "               or after DATE (YYYY-MM-DD, from midnight), DAYS days back from\n"
        "               now, or the last time it was written (kept in CORVNEWS.DAT;\n"
        "               none kept: every file); only it, unless lists are named too\n",
    .options = kListsOptions,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunListsCommand(v.lists, session, log); },
};
