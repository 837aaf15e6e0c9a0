#include "cli/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/event_log.h"
#include "cli/progress_bar.h"
#include "cli/session.h"
#include "cli/usage.h"

namespace {

// A command started with standard input, output or error closed would
// otherwise open its first files on those numbers, and a stray read or
// write there would reach a data file.
void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

int PrintText(const std::string& text, std::FILE* out) {
  std::fputs(text.c_str(), out);
  return exit_status::kDone;
}

int RunJob(const Invocation& invocation, CommandSession& session, EventLog& log) {
  switch (invocation.command) {
    case CommandKind::check:
      return RunCheckCommand(invocation.check, session, log);
    case CommandKind::import:
      return RunImportCommand(invocation.import, session, log);
    case CommandKind::add:
      return RunAddCommand(invocation.add, session, log);
    case CommandKind::lists:
      return RunListsCommand(invocation.lists, session, log);
    case CommandKind::copy:
      return RunTransferCommand(invocation.transfer, TransferMode::copy, session, log);
    case CommandKind::move:
      return RunTransferCommand(invocation.transfer, TransferMode::move, session, log);
    case CommandKind::sort:
      return RunSortCommand(invocation.sort, session, log);
    case CommandKind::reindex:
      return RunReindexCommand(session, log);
    case CommandKind::exportCatalogue:
      return RunExportCommand(invocation.exportCatalogue, session, log);
    case CommandKind::find:
      return RunFindCommand(invocation.find, session, log);
    case CommandKind::nightly:
      return RunNightlyCommand(invocation, session, log);
    case CommandKind::help:
    case CommandKind::version:
      break;  // answered before a session is opened
  }
  return exit_status::kDone;
}

}  // namespace

int RunCommand(const Invocation& invocation, CommandSession& session, EventLog& log) {
  session.dryRun = IsDryRun(invocation);
  if (!session.dryRun) return RunJob(invocation, session, log);
  log.Info("dry run: nothing is written");
  const int status = RunJob(invocation, session, log);
  ForgetDryRunFiles(session);
  return status;
}

int RunCommandLine(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  OpenMissingStandardDescriptors();
  ParsedArguments parsed = ParseArguments(words);
  if (!parsed.ok()) {
    const std::string& topic = parsed.invocation.helpTopic;
    if (!topic.empty()) {
      EventLog(out, false, err).UsageError(topic, parsed.error);
    } else {
      std::fprintf(err, "corvantile: %s (see corvantile --help).\n",
                   CleanLine(parsed.error).c_str());
    }
    return exit_status::kUsage;
  }
  const Invocation& invocation = parsed.invocation;
  if (invocation.command == CommandKind::version) return PrintText(VersionText(), out);
  if (invocation.command == CommandKind::help) {
    std::optional<CommandKind> topic = CommandOfName(invocation.helpTopic);
    return PrintText(topic ? CommandHelp(*topic) : OverviewHelp(), out);
  }
  CommandSession session;
  if (SessionFailure failure = OpenSession(invocation, session)) {
    std::fprintf(err, "corvantile: %s\n", CleanLine(failure.message).c_str());
    return failure.status;
  }
  EventLog log(out, invocation.quiet, err);
  log.SetProgressBar(&ProgressBar::ForStandardError());
  return RunCommand(invocation, session, log);
}
