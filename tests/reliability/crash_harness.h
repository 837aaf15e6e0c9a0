// Running a job in a child process on a copy of a synthetic BBS and killing
// it with SIGKILL after a chosen delay, then reading what it left behind.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/state.h"
#include "support/test_bbs.h"

namespace crash {

// Every regular file below a host directory, by relative path, with its bytes.
using Tree = std::map<std::string, std::string>;
Tree ReadTree(const std::string& root);

// A BBS of the given size made once per test program and copied for each run.
const std::string& TemplateRoot(int files, int areas);
// Copies the template over the test drive of bbs (its start-up directory and
// the BBS directory already exist).
void CopyTemplate(const std::string& templateRoot, TestBbs& bbs);

struct ChildResult {
  bool killed = false;  // the child died by SIGKILL
  int exitStatus = -1;  // when it ended by itself
  double seconds = 0;   // the job's own duration, measured by an uncut child
};

// Forks; the child runs a start-up cycle on bbs, then job (which pushes its
// keys and runs a screen), and leaves with status 0 when the job returns or
// runs out of keys. The parent waits for the job to start, then kills the
// child after killAfter seconds (never when killAfter is empty).
// With watchGrowth (a host path), the delay counts from the moment that file
// grows past its size at the start, so that the kill lands while it is
// being appended to.
ChildResult RunInChild(TestBbs& bbs, const std::function<void(State&)>& job,
                       std::optional<double> killAfter, const std::string& watchGrowth = "");

struct CommandResult {
  int status = -1;
  std::string log;
};

// Runs the command line in a child started in the BBS's start-up
// directory with C: mapped onto it, as cron would start it.
CommandResult RunCorvantile(TestBbs& bbs, const std::vector<std::string>& words);

// The same in the calling process, which it leaves in the start-up
// directory: for a job that RunInChild runs. The exit status.
int RunCorvantileHere(TestBbs& bbs, const std::vector<std::string>& words);

}  // namespace crash
