// Commands run in-process on a temporary BBS: the session is made from the
// test's drive map (its frozen clock included, so lists carry the same date
// as a full-screen run), the log goes into a string.
#pragma once

#include <string>

#include "support/test_bbs.h"

struct CommandRun {
  int status = -1;
  std::string log;  // standard output of the command
};

// Parses the words of line (split at blanks) and runs the command on bbs,
// without the directory lock; quiet as --quiet gives it.
CommandRun RunCommandOn(TestBbs& bbs, const std::string& line);
