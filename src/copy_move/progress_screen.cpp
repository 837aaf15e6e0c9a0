// The progress screen of copying and moving: the header lines, the current
// file, and the two result lists that scroll within rows 13-22.
#include "copy_move/progress_screen.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/template.h"

namespace {

// Both lists use these ten rows but count their own position in them.
constexpr int kFirstListRow = 13;
constexpr int kLastListRow = 22;

// The texts start at column 2, and the value columns used below depend on their spacing: "Size:"
// starts at offset 24, fills columns 26 to 30, and its value follows at 31. Moving a label means
// moving its value too.
constexpr std::array<std::pair<int, std::string_view>, 6> kProgressLines = {{
    {2, " Corvanti Bbs Master File Program - Copy/Move Files To BBS Files Directory "},
    {6, "    File:               Size:            #/Files Selected:     #/Moved:    "},
    {8, "      To:                                                                  "},
    {10, " Files Moved and/or Copied Successfully    Files NOT Moved Or Copied       "},
    {11, "  File Name        Size      Tot. Bytes    File Name          Reason       "},
    {12, " ────────────   ──────────   ──────────   ──────────── ─────────────────── "_cp},
}};

// The size counts bytes, so the ruled line passes only if each of its box characters takes one
// byte; in UTF-8 they would take three.
constexpr bool EveryLineIs75Wide() {
  for (auto [row, text] : kProgressLines)
    if (text.size() != 75) return false;
  return true;
}
static_assert(EveryLineIs75Wide());

// Keeps the first characters of a text that is too long. The leading blanks also wipe a longer
// name written there before: "A.TXT" at width 12 gets seven.
std::string RightAligned(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

void UseColors(State& s, bool highlight) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorPair& pair = highlight ? w1.highlight : w1.normal;
  s.con.SetColors(pair.fg, pair.bg);
}

void WriteValue(State& s, int row, int column, std::string_view text) {
  UseColors(s, true);
  PrintAt(s.con, row, column, text);
}

// The row for the next entry of a list; at the bottom the list's columns
// scroll up one line and the entry goes on row 22.
int NextListRow(State& s, int& row, std::initializer_list<std::pair<int, int>> columns) {
  // The row starts at 12, so the first entry goes on 13 and the tenth on 22. The eleventh would
  // reach 23, so the list scrolls and the row is set back to 22.
  ++row;
  if (row >= kLastListRow + 1) {
    // Only the given column ranges scroll, so the other list stays where it is.
    for (auto [left, right] : columns) ScrollUp(s.con, kFirstListRow, left, kLastListRow, right, 1);
    row = kLastListRow;
  }
  return row;
}

}  // namespace

void DrawProgressScreen(State& s, int fileCount) {
  const ColorPair& normal = s.cfg.Window1Colors.normal;
  DrawWindow(s.con, 1, 1, 78, 23, normal.fg, normal.bg, FrameStyle::doubleLine, 3,
             s.screens.underPage);
  for (auto [row, text] : kProgressLines) PrintAt(s.con, row, 2, text);
  WriteValue(s, 6, 60, FormatNumber("###", fileCount));
  // The page is shown last, when the screen is complete.
  s.con.SetPages(3, 3);
}

void WriteModeWord(State& s, std::string_view word, bool highlight) {
  UseColors(s, highlight);
  PrintAt(s.con, 8, 3, word);
}

void WriteFileName(State& s, std::string_view name, bool blinking) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  if (blinking) {
    // Adding 16 to the foreground selects the blinking form of the colour.
    s.con.SetColors(w1.normal.fg + 16, w1.normal.bg);
  } else {
    s.con.SetColors(w1.highlight.fg, w1.highlight.bg);
  }
  PrintAt(s.con, 6, 11, RightAligned(name, 12));
}

void ShowCurrentFile(State& s, const SourceFile& file) {
  WriteFileName(s, file.name, false);
  WriteValue(s, 6, 31, FormatNumber("##########", file.size));
}

void WriteDoneCount(State& s, int doneCount) {
  WriteValue(s, 6, 73, FormatNumber("###", doneCount));
}

// Writes exactly 64 characters, so a short path wipes a longer one: 10 characters get 54 blanks.
// The minimum keeps the unsigned subtraction from wrapping when the path is longer than 64.
void WriteDestination(State& s, std::string_view destination) {
  WriteValue(s, 8, 11,
             std::string(destination.substr(0, 64)) +
                 std::string(64 - std::min<std::size_t>(destination.size(), 64), ' '));
}

void WriteSuccessLine(State& s, ResultLists& lists, const SourceFile& file,
                      std::int64_t totalBytes) {
  // The ranges match the widths written below: 12 for the name and 10 for each number.
  int row = NextListRow(s, lists.leftRow, {{3, 14}, {18, 27}, {31, 40}});
  WriteValue(s, row, 3, RightAligned(file.name, 12));
  WriteValue(s, row, 18, FormatNumber("##########", file.size));
  WriteValue(s, row, 31, FormatNumber("##########", totalBytes));
}

void WriteNotMovedLine(State& s, ResultLists& lists, std::string_view name,
                       std::string_view reason) {
  int row = NextListRow(s, lists.rightRow, {{44, 55}, {57, 75}});
  WriteValue(s, row, 44, RightAligned(name, 12));
  // The reason is neither cut nor padded; columns 57 to 75 hold 19 characters.
  WriteValue(s, row, 57, reason);
}
