// The commands: the batch jobs of the full-screen program run unattended
// from the command line (the nightly event of a BBS, cron), with a log on
// standard output and exit statuses a script can act on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace exit_status {
inline constexpr int kDone = 0;
inline constexpr int kErrors = 1;   // done, with errors (each one logged)
inline constexpr int kUsage = 2;    // wrong usage: nothing was done
inline constexpr int kLocked = 75;  // another copy holds the directory (EX_TEMPFAIL)
}  // namespace exit_status

// Runs the command that the words after the program name give and returns
// the exit status: the help, the version and the log on out, the reason of
// a wrong usage or of a command that cannot start on err. Needs no terminal
// and never touches one: standard input may be closed and TERM unset.
int RunCommandLine(const std::vector<std::string>& words, std::FILE* out = stdout,
                   std::FILE* err = stderr);
