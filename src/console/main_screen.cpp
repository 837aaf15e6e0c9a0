/*
 * Draws the main screen and the parts other screens reuse: the top bar with the clock, the memory
 * figures in the bottom row and the turning busy bar. The full screen is built on page 1 while
 * page 0 is still shown, then brought into view. The bar and the figures go to the current work
 * page and leave their own colours set.
 */
#include "console/main_screen.h"

#include <cstdio>
#include <string>

#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/memory.h"
#include "platform/template.h"

namespace {

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

}  // namespace

std::string TimeText(State& s) {
  DateTime now = Now(s.dos.fixedClock);
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string DateText(State& s) {
  DateTime now = Now(s.dos.fixedClock);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + std::to_string(now.year);
}

// The parts fill 80 columns: 12 for the date, 58 for the title, 10 for the time. The title may not
// exceed 58 characters, since the padding is an unsigned subtraction.
void DrawTopBar(State& s) {
  const ColorSet& bar = s.cfg.BarColors;
  PrintAt(s.con, 1, 1, bar.normal, " " + DateText(s) + " ");
  s.con.SetColors(bar.highlight.fg, bar.highlight.bg);
  s.con.Print(std::string(kProgramTitle) + std::string(58 - kProgramTitle.size(), ' '));
  s.con.SetColors(bar.normal.fg, bar.normal.bg);
  s.con.Print(" " + TimeText(s) + " ");
}

void DrawMainScreen(State& s) {
  Console& con = s.con;
  const ColorSet& bar = s.cfg.BarColors;
  con.SetPages(1, 0);
  con.SetColors(bar.normal.fg, bar.normal.bg);
  con.ClearPage();
  DrawTopBar(s);
  con.SetColors(s.cfg.MainScreenColors.normal.fg, s.cfg.MainScreenColors.normal.bg);
  for (int row = 2; row <= 24; ++row) {
    con.Locate(row, 1);
    con.Print(std::string(80, ' '));
  }
  con.SetColors(bar.highlight.fg, bar.normal.bg);
  con.Locate(25, 1);
  // Leaves room for ShowMemoryFigures: the bar falls in column 58 and the slashes in 66 and 73,
  // between the six-character figures at 60, 67 and 74.
  con.Print(std::string(57, ' ') + std::string("│"_cp) + std::string(7, ' ') + "/" +
            std::string(6, ' ') + "/ ");
  ShowMemoryFigures(s, bar.normal);
  con.SetPages(1, 1);
}

void AdvanceSpinner(State& s) {
  static constexpr char kPhases[] = {' ', '|', '/', '-', '\\', '|', '/', '-', '\\'};
  // Phase 0 is the blank before the first step; after 8 the phase returns to 1, so the blank does
  // not come round again.
  if (++s.screens.spinnerPhase >= 9) s.screens.spinnerPhase = 1;
  s.con.PrintLine(std::string(1, kPhases[s.screens.spinnerPhase]));
}

std::int16_t SpinnerPhaseAfter(std::int16_t phase, std::int64_t steps) {
  const std::int16_t from = phase < 0 ? 0 : phase;
  if (steps <= 0) return from;
  // From phase 7, 3 steps pass 8 and 1 and end on 2: (7 + 3 - 1) mod 8 + 1.
  return static_cast<std::int16_t>((from + steps - 1) % 8 + 1);
}

void ShowMemoryFigures(State& s, const ColorPair& colors) {
  MemoryFigures f = ReadMemoryFigures();
  Console& con = s.con;
  con.SetColors(colors.fg, colors.bg);
  con.Locate(25, 60);
  con.Print(FormatNumber("######", f.a));
  con.Locate(25, 67);
  con.Print(FormatNumber("######", f.b));
  con.Locate(25, 74);
  con.Print(FormatWithTemplate("###### ", {static_cast<std::int64_t>(f.c)}));
}
