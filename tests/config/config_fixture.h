// Helpers shared by the configuration editor tests.
#pragma once

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/scripted_device.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "support/test_bbs.h"

namespace cfgtest {

// The attribute of Window1Colors.highlight and of the reversed field colours
// with the built-in colours.
inline constexpr int kHighlight = 0x07;
inline constexpr int kNormal = 0x70;

// A CORVANTI.CNF in a form that SaveConfig never writes (short LF-ended
// lines), so any rewrite changes its bytes.
inline std::string ShortConfig(const std::vector<std::string>& items) {
  std::string bytes;
  for (const std::string& item : items) bytes += item + "\n";
  return bytes;
}

// The lines of a CR LF text file.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// Runs start-up cycles and the main menu as the program does, until the keys
// run out; returns the exit status when the program ended, -1 otherwise.
inline int RunProgramCycles(State& s) {
  try {
    for (;;)
      if (PrepareStartupCycle(s)) MainMenu(s);
  } catch (const scripted::ScriptExhausted&) {
    return -1;
  } catch (const scripted::ProgramEnded& e) {
    return e.status;
  }
}

// The index of the first key wait whose shown page holds text at row/column
// (UTF-8), searching from a wait on; -1 when none does.
inline int FindWait(const std::string& text, int row, int col, int from = 0) {
  const auto& waits = scripted::Current().waits;
  for (int i = from; i < static_cast<int>(waits.size()); ++i)
    if (RowText(waits[i].page, row, col, static_cast<int>(cp437::FromUtf8(text).size())) == text)
      return i;
  return -1;
}

}  // namespace cfgtest
