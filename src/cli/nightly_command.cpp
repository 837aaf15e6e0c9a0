// corvantile nightly: the chores of the nightly event as one command under
// the one lock of its session, each step logged with its time.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "platform/clock.h"

namespace {

// One step of the night. A step fails when it logs an error or is wrong
// usage; the problems a check reports are not failures (before the move,
// the uploads' new records name files still in the upload directory). The
// steps that need a failed step are left out: only the check is needed by
// the others, as every later step reads the database it vouches for.
struct NightStep {
  std::string name;
  bool neededByOthers = false;
  std::function<int()> run;
};

std::string TimeText(const CommandSession& session) {
  const DateTime now = Now(session.dos.fixedClock);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}

std::vector<NightStep> StepsOf(const Invocation& invocation, CommandSession& session,
                               EventLog& log) {
  std::vector<NightStep> steps;
  const bool dryRun = IsDryRun(invocation);
  // A dry run checks without repairing, and leaves the sort out: it has no
  // way to sort without writing.
  steps.push_back({dryRun ? "check" : "check --repair", true, [&session, &log, dryRun] {
                     return RunCheckCommand(CheckRequest{!dryRun}, session, log);
                   }});
  // The night gives long-named files their DOS names unless told otherwise.
  ImportRequest import = invocation.import;
  if (!import.longNames) import.longNames = LongNameAction::rename;
  steps.push_back({"import", false,
                   [&session, &log, import] { return RunImportCommand(import, session, log); }});
  const TransferMode mode = invocation.nightly.copy ? TransferMode::copy : TransferMode::move;
  for (const std::string& directory : invocation.nightly.uploads) {
    TransferRequest request = invocation.transfer;
    request.directory = directory;
    steps.push_back({std::string(invocation.nightly.copy ? "copy " : "move ") + directory, false,
                     [&session, &log, request, mode] {
                       return RunTransferCommand(request, mode, session, log);
                     }});
  }
  if (!dryRun)
    steps.push_back(
        {"sort --compact", false, [&] { return RunSortCommand(SortRequest{true}, session, log); }});
  steps.push_back(
      {"lists", false, [&] { return RunListsCommand(invocation.lists, session, log); }});
  return steps;
}

}  // namespace

int RunNightlyCommand(const Invocation& invocation, CommandSession& session, EventLog& log) {
  int failed = 0, left = 0;
  bool stopped = false;
  for (const NightStep& step : StepsOf(invocation, session, log)) {
    if (stopped) {
      log.Warning("nightly: " + step.name + " left out, the check failed");
      ++left;
      continue;
    }
    log.Info("nightly: " + step.name + " at " + TimeText(session));
    const int errorsBefore = log.errors();
    // Each step opens the database afresh, as its own command does.
    CloseDatabase(session.db);
    const int status = step.run();
    CloseDatabase(session.db);
    const bool hard = log.errors() > errorsBefore || status == exit_status::kUsage;
    log.Info("nightly: " + step.name + " ended at " + TimeText(session) + ", status " +
             std::to_string(status));
    if (!hard) continue;
    ++failed;
    stopped = step.neededByOthers;
  }
  log.Summary("nightly: " + Counted(failed, "step", "steps") + " failed, " + std::to_string(left) +
              " left out");
  return failed > 0 || left > 0 ? exit_status::kErrors : exit_status::kDone;
}

namespace {

constexpr OptionRule kNightlyOptions[] = {
    {"--uploads", true,
     [](Invocation& v, const std::string& value) {
       v.nightly.uploads.push_back(value);
       return value.empty() ? std::string("'--uploads' needs a directory") : std::string();
     }},
    {"--copy", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.nightly.copy); }},
    {"--min-age", true, option::SetMinAge},
    {"--long-names", true, option::SetLongNames},
    {"--dry-run", false, option::SetDryRun},
};

}  // namespace

extern const CommandEntry kNightlyCommand = {
    .name = "nightly",
    .kind = CommandKind::nightly,
    .summary = "the nightly event: check, import, the uploads, sort, lists",
    .usage =
        "Usage: corvantile nightly [--uploads DIR ...] [--copy] [--min-age SECONDS]\n"
        "                          [--long-names rename|skip] [--dry-run]\n"
        "\n"
        "The nightly event as one command under one lock, each step logged with its\n"
        "time: check --repair, import, move (or copy) each upload directory's known\n"
        "files into their areas, sort --compact, lists. A step that fails goes on to\n"
        "the next; a check that cannot read the database stops the rest.\n"
        "\n"
        "  --uploads DIR      an upload directory to move from (repeat it for more)\n"
        "  --copy             copy the uploads instead of moving them\n"
        "  --min-age SECONDS  pass over files modified less than SECONDS ago (default\n"
        "                     120; 0 takes every file)\n"
        "  --long-names skip  the import logs the names that are no DOS names and\n"
        "                     leaves their files alone, instead of giving each file\n"
        "                     its DOS name (--long-names rename, the default)\n"
        "  --dry-run          tell every event as it would happen and write nothing (the\n"
        "                     check repairs nothing and the sort is left out)\n",
    .options = kNightlyOptions,
    .run = RunNightlyCommand,
};
