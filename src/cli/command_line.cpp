#include "cli/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/arguments.h"
#include "cli/command_session.h"
#include "cli/commands.h"
#include "cli/event_log.h"
#include "cli/progress_bar.h"
#include "cli/stop_signals.h"
#include "cli/usage.h"

namespace {

// A command started with standard input, output or error closed would
// otherwise open its first files on those numbers, and a stray read or
// write there would reach a data file.
void OpenMissingStandardDescriptors() {
  // Going upwards matters: open gives the lowest free number, so with the lower ones already
  // filled it normally returns fd itself, and the dup2 below is only for when it does not.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// The log file of --log, closed when the command ends.
struct LogFile {
  std::FILE* file = nullptr;
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() {
    if (file) std::fclose(file);
  }
};

int PrintText(const std::string& text, std::FILE* out) {
  std::fputs(text.c_str(), out);
  return exit_status::kDone;
}

// Sort, reindex and check do not stop part-way: a rewrite of a whole file
// is finished, and a stop that came meanwhile is told after it.
int NoteStop(int status, EventLog& log) {
  if (StopSignal() == 0) return status;
  log.Error("stopped by signal " + std::to_string(StopSignal()));
  return exit_status::kErrors;
}

int RunJob(const Invocation& invocation, CommandSession& session, EventLog& log) {
  const CommandEntry* entry = EntryOf(invocation.command);
  if (!entry || !entry->run) return exit_status::kDone;  // help and version: answered before
  const int status = entry->run(invocation, session, log);
  return entry->finishesWhole ? NoteStop(status, log) : status;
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
  // The log file is named from the directory the command was started in,
  // so it is opened before -C changes to another.
  LogFile logFile;
  if (!invocation.logFile.empty() && !(logFile.file = OpenLogFile(invocation.logFile))) {
    std::fprintf(err, "corvantile: can't open the log file %s: %s.\n",
                 CleanLine(invocation.logFile).c_str(), std::strerror(errno));
    return exit_status::kErrors;
  }
  EventLog log(out, invocation.quiet, err);
  log.SetLogFile(logFile.file);
  log.SetJournalPrefix(IsJournalStream(fileno(out)));
  CommandSession session;
  if (SessionFailure failure = OpenSession(invocation, session)) {
    std::fprintf(err, "%scorvantile: %s\n", ErrorStreamPrefix(err).c_str(),
                 CleanLine(failure.message).c_str());
    if (logFile.file)
      std::fprintf(logFile.file, "%s error: %s\n", IsoTimeStamp().c_str(),
                   CleanLine(failure.message).c_str());
    return failure.status;
  }
  log.SetProgressBar(&ProgressBar::ForStandardError());
  InstallStopHandlers();
  const int status = RunCommand(invocation, session, log);
  return StopSignal() != 0 ? exit_status::kErrors : status;
}
