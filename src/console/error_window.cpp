/*
 * Builds a message window sized to its text, shows it on page 0 and waits for one key. The text is
 * wrapped first, since the number and length of the lines decide the window's size and position.
 * Pages 0 and 0 stay selected afterwards, so a caller working on another page must select it
 * again.
 */
#include "console/error_window.h"

#include <algorithm>
#include <vector>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/text.h"

void ShowErrorWindow(State& s, const std::string& title, const std::string& line1,
                     const std::string& line2) {
  // The widest window the screen holds with its shadow, and its tallest
  // (row 1 down to row 24, the shadow on row 25).
  constexpr std::size_t kMaxInner = 72;
  // Twenty lines plus 4 rows for frame, gap and prompt give the greatest height, 24.
  constexpr std::size_t kMaxLines = 20;
  const ColorSet& colors = s.cfg.ErrorWindowColors;
  const std::string prompt = "Press Any Key";
  std::vector<std::string> lines = WrapAtBlanks(line1, kMaxInner);
  if (!line2.empty())
    for (std::string& line : WrapAtBlanks(line2, kMaxInner)) lines.push_back(std::move(line));
  if (lines.size() > kMaxLines) {
    lines.resize(kMaxLines);
    // Marks the cut text with dots; shortening inside the line keeps them visible at its end.
    lines.back() = ShortenInside(lines.back() + " ...", kMaxInner);
  }
  std::size_t inner = std::max(title.size(), prompt.size());
  for (const std::string& line : lines) inner = std::max(inner, line.size());
  inner = std::min(inner, kMaxInner);
  const int width = static_cast<int>(inner) + 4;
  const int height = static_cast<int>(lines.size()) + 4;
  const int column = (80 - width) / 2;
  // Short messages start on row 9, and tall ones move up: 20 lines make a height of 24 and start
  // on row 1.
  const int row = std::min(9, 25 - height);
  DrawWindow(s.con, row, column, width, height, colors.normal.fg, colors.normal.bg,
             FrameStyle::doubleLine, 0, s.con.shownPage);
  PrintAt(s.con, row, column + 1, title);
  for (std::size_t i = 0; i < lines.size(); ++i)
    PrintAt(s.con, row + 1 + static_cast<int>(i), column + 2, lines[i].substr(0, inner));
  s.con.SetColors(colors.highlight.fg, colors.highlight.bg);
  // The prompt takes the last row inside the frame, with one empty row between it and the text.
  PrintAt(s.con, row + height - 2, column + 2, prompt);
  s.con.SetPages(0, 0);
  s.con.Beep();
  // Reads from the device directly, so Alt+D closes the window like any other key.
  device::ReadKey(s.con);
}
