// A temporary BBS for tests: drive C: mapped onto a fresh host directory, a
// State whose current directory is the BBS's start-up directory, and helpers
// to make the files and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/state.h"
#include "platform/scripted_device.h"

class TestBbs {
 public:
  // Makes C:\ (a temporary host directory) with the start-up directory
  // C:\<startDir> inside it, and resets the scripted device.
  explicit TestBbs(const std::string& startDir = "CORV");
  ~TestBbs();

  State& s() { return *state_; }
  const std::string& root() const { return root_; }
  // Host path of a path below the drive root ("CORV/CORVANTI.CNF").
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;

  // CORVANTI.CNF with the given items (1-10) and the default colour line;
  // item 7 (the BBS directory) defaults to C:\BBS\.
  void WriteConfig(std::vector<std::string> items = {});
  // FILECFG.PRO in C:\BBS\ with one record per area: description, listing
  // path, files path, CD-ROM flag; other bytes are filled with a pattern.
  struct Area {
    std::string description, listPath, filesPath;
    char cdRom = '0';
  };
  void WriteAreas(const std::vector<Area>& areas);
  static std::string AreaBytes(const Area& area, int seed);

  // Runs one start-up cycle (configuration, main screen, files open).
  void StartCycle();

 private:
  std::string root_;
  std::unique_ptr<State> state_;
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
