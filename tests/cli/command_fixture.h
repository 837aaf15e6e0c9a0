// Commands run in-process on a temporary BBS: the session is made from the
// test's drive map (its frozen clock included, so lists carry the same date
// as a full-screen run), the log goes into a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/test_bbs.h"

struct CommandRun {
  int status = -1;
  std::string log;     // standard output of the command
  std::string errors;  // standard error (the reason of a wrong usage)
};

// A master record (the reserved bytes zero) and an index entry, as bytes.
std::string MasterBytes(char availability, const std::string& path, const std::string& name,
                        std::int32_t size = 1234);
std::string IndexBytes(std::int16_t area, const std::string& name, std::int32_t record);

// Parses the words of line (split at blanks) and runs the command on bbs,
// without the directory lock; quiet as --quiet gives it. Unless the line
// names --min-age, it runs with --min-age 0 (the tests' files are new).
CommandRun RunCommandOn(TestBbs& bbs, const std::string& line);

// RunCommandOn with writes past maxFileBytes failing as on a full disk
// (EFBIG, SIGXFSZ ignored); the limit is lifted afterwards.
CommandRun RunCommandWithFileLimit(TestBbs& bbs, const std::string& line, long maxFileBytes);

// Two copies of one BBS, one for the full-screen program and one for the
// command, so that a test can give both the same job and compare the files.
class ScreenAndCommandTest : public ::testing::Test {
 protected:
  // Main menu item (1-7) on the screen copy after a start-up cycle, with
  // the keys that answer its questions; every key must be asked for.
  void RunMenuItem(int item, const std::vector<KeyCode>& answers);
  // Every file of the command copy is the screen copy's, byte for byte.
  void ExpectSameFiles(const std::string& what);
  // The names of a directory of the screen copy, in the directory search's order.
  std::vector<std::string> SearchOrder(const std::string& dir);

  TestBbs screen, command;
};
