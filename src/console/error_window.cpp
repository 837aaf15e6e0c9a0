#include "console/error_window.h"

#include <algorithm>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/device.h"

void ShowErrorWindow(State& s, const std::string& title, const std::string& line1,
                     const std::string& line2) {
  const ColorSet& colors = s.cfg.ErrorWindowColors;
  const std::string prompt = "Press Any Key";
  std::size_t inner = std::max({line1.size(), line2.size(), title.size(), prompt.size()});
  inner = std::min<std::size_t>(inner, 72);
  int width = static_cast<int>(inner) + 4;
  int height = line2.empty() ? 5 : 6;
  int column = (80 - width) / 2;
  int row = 9;
  DrawWindow(s.con, row, column, width, height, colors.normal.fg, colors.normal.bg, kDoubleFrame, 0,
             s.con.shownPage);
  PrintAt(s.con, row, column + 1, title);
  PrintAt(s.con, row + 1, column + 2, line1.substr(0, inner));
  if (!line2.empty()) PrintAt(s.con, row + 2, column + 2, line2.substr(0, inner));
  s.con.SetColors(colors.highlight.fg, colors.highlight.bg);
  PrintAt(s.con, row + height - 2, column + 2, prompt);
  s.con.SetPages(0, 0);
  s.con.Beep();
  device::ReadKey(s.con);
}
