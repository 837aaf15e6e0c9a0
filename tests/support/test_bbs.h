// A temporary BBS for the screen tests (TempBbs with a checked start-up
// cycle) and helpers to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/state.h"
#include "platform/scripted_device.h"
#include "support/temp_bbs.h"

class TestBbs : public TempBbs {
 public:
  using TempBbs::TempBbs;

  // Runs one start-up cycle (configuration, main screen, files open).
  void StartCycle();
};

// A time limit of a scale test in seconds, allowing for the slowdown of a
// sanitizer build.
inline double TimeLimit(double seconds) {
#ifdef CORVANTILE_SANITIZED
  return seconds * 10;
#else
  return seconds;
#endif
}

// The text of a row of a page as UTF-8, columns col..col+len-1 (1-based).
std::string RowText(const Page& page, int row, int col = 1, int len = 80);
// The attribute of a cell.
int AttrAt(const Page& page, int row, int col);
// The last page the user saw at a key wait.
const Page& LastSeen();
// True when some key wait showed the text on one of its rows.
bool SawText(const std::string& text);

// Runs a screen function until its script of keys runs out; true when it ran out.
template <typename F>
bool RunUntilKeysRunOut(F&& f) {
  try {
    f();
  } catch (const scripted::ScriptExhausted&) {
    return true;
  }
  return false;
}

// Runs a screen function that should end the program; returns the exit status
// or -1 when it returned normally.
template <typename F>
int RunUntilProgramEnds(F&& f) {
  try {
    f();
  } catch (const scripted::ProgramEnded& e) {
    return e.status;
  }
  return -1;
}
