/*
 * Draws the summary of editing keys from a fixed table of rows, each a list of key names and
 * explanations. ShowEditingHelp draws the frame first, then prints every row piece by piece from
 * its starting column, with key names highlighted.
 */
#include "console/editing_help.h"

#include <string_view>
#include <utility>
#include <vector>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"

namespace {

// One row of the window; its pairs are printed one after another, so their order is the order on
// screen.
struct HelpLine {
  int row, column;
  std::vector<std::pair<std::string_view, std::string_view>> pairs;  // key name, explanation
};

// Named constants rather than literals inside the table: clang 14 crashes
// when it tries the table's initialiser as a constant with them in it.
constexpr std::string_view kCtlRight = "CTL-►"_cp;
constexpr std::string_view kCtlLeft = "CTL-◄"_cp;

const std::vector<HelpLine>& HelpLines() {
  // Built on the first call and kept for later ones. Nothing clips the rows: the first is 73
  // characters long and, starting in column 4, ends in column 76, right beside the frame in column
  // 77.
  static const std::vector<HelpLine> lines = {
      {19,
       4,
       {{"INS", "(Insert), "},
        {"DEL", "(Delete), "},
        {"ENTER", "(Enter changes), "},
        {"END", "(Move cursor to end), "}}},
      {20,
       4,
       {{"HOME", "(Move cursor to beginning), "},
        {"BKSPC", "(Move text RT of cursor one to LT), "}}},
      {21,
       8,
       {{"ESC", "(Abandon changes), "}, {"CTL-END", "(Delete from cursor to end of line), "}}},
      {22, 16, {{"CTL-HOME", "(Delete from cursor to beginning of line), "}}},
      {23,
       4,
       {{kCtlRight, "(Beginning of next word right), "},
        {kCtlLeft, "(Beginning of next word left). "}}},
  };
  return lines;
}

}  // namespace

void ShowEditingHelp(State& s) {
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 18, 2, 76, 7, help.normal.fg, help.normal.bg, FrameStyle::doubleLine, 3, 3);
  PrintAt(s.con, 18, 3, "╡ Editing Commands ╞"_cp);
  for (const HelpLine& line : HelpLines()) {
    s.con.Locate(line.row, line.column);
    for (const auto& [name, text] : line.pairs) {
      // The colours change for each name and again for its explanation, while the cursor simply
      // runs on.
      s.con.SetColors(help.highlight.fg, help.highlight.bg);
      s.con.Print(name);
      s.con.SetColors(help.normal.fg, help.normal.bg);
      s.con.Print(text);
    }
  }
}
