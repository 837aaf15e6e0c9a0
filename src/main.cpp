// Corvantile: the file database manager for the sysop of a BBS.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "console/state.h"
#include "fsys/fsys.h"
#include "platform/device.h"
#include "platform/run_resources.h"
#include "shell/startup.h"

namespace {

std::string scratchToRemove;

void RemoveScratchAtExit() {
  RemoveScratchDirectory(scratchToRemove);
}

// Every end of the program after the terminal was opened comes here
// (device::EndProgram): the scratch directory goes through the atexit hook.
[[noreturn]] void EndProcess(int status) {
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  // A SIGCHLD ignored by whoever started the program would make the kernel
  // reap its children (arj, the Alt+D shell) before they can be waited for.
  signal(SIGCHLD, SIG_DFL);
  if (argc > 1) return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "corvantile needs a terminal: standard input and output must be a terminal.\n");
    return 1;
  }
  device::SetProgramEnd(EndProcess);
  static State s;
  std::string error;
  if (!InitDrivesFromEnvironment(s.dos, error)) {
    std::fprintf(stderr, "corvantile: %s\n", error.c_str());
    return 1;
  }
  int lock = LockDirectory(CurrentHostDirectory(s.dos));
  if (lock == -1) {
    std::fprintf(stderr, "corvantile: another copy is already running in this directory.\n");
    return 1;
  }
  s.scratchDir = MakeScratchDirectory();
  if (s.scratchDir.empty()) {
    std::fprintf(stderr, "corvantile: can't make a scratch directory.\n");
    return 1;
  }
  scratchToRemove = s.scratchDir;
  std::atexit(RemoveScratchAtExit);
  RunProgram(s);
}
