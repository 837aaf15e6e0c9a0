// The scripted device for tests: keys come from a queue the test fills, and
// every key wait records the shown page, so a test can assert what the user
// saw at each step. Running out of keys ends the screen under test with
// ScriptExhausted; ending the program throws ProgramEnded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"

namespace scripted {

struct ScriptExhausted {
  Page lastShown;
};

struct ProgramEnded {
  int status;
};

struct Snapshot {
  Page page;
  int cursorRow, cursorCol;
  bool cursorVisible;
};

struct Script {
  std::deque<KeyCode> keys;
  std::vector<Snapshot> waits;  // the shown page at each key wait
  // False for a run that waits for thousands of keys and looks at none of
  // the pages (the benchmark): the waits are not recorded.
  bool recordWaits = true;
  int beeps = 0;
  int presents = 0;
  int shellRuns = 0;
  int suspends = 0;
  std::vector<std::string> suspendedText;
  // What the "interactive shell" does in a test (for example change a directory).
  std::function<int(const std::string& hostDirectory)> shellAction;
};

// The script of the running test; reset by Reset().
Script& Current();
void Reset();

// Queues keys; text is queued character by character.
void PushKeys(std::initializer_list<KeyCode> keys);
void PushText(const std::string& cp437Text);

}  // namespace scripted
