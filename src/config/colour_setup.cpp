/*
 * Lets the user pick a colour set from a menu and step its foreground and background numbers with
 * single keys, beside samples in the colours being changed. ColorSetup runs the menu and calls
 * ChangeSet, which turns keys into steps through kColorKeys and AdjustColor, stores the result in
 * s.cfg and has RedrawSample repaint the affected part. The samples live on page 3; pages 1 and 2
 * are refreshed where a set also colours the screens behind it. Changes go straight into s.cfg, so
 * there is no cancel.
 */
#include "config/colour_setup.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "config/general_config.h"
#include "config/message_window.h"
#include "console/editing_help.h"
#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"

namespace {

constexpr std::array<std::string_view, 7> kMenuTexts = {
    "Main Screen Colors   ", "Top/Bottom Bar Colors", "1st Window Colors    ",
    "2nd Window Colors    ", "Error Window Colors  ", "Help Window Colors   ",
    "Quit Color Config    ",
};
constexpr int kQuitEntry = 7;
constexpr int kMenuColumn = 40;

// The entries of the colour menu, numbered as the menu lists them (the
// order of the sets of Config::Sets()); entry 6 is the help window's.
constexpr int kMainScreen = 1, kBars = 2, kWindow1 = 3, kWindow2 = 4, kErrorWindow = 5;

void PrintMenuEntry(State& s, int entry, const ColorPair& colors) {
  PrintAt(s.con, entry + 4, kMenuColumn, colors, kMenuTexts[entry - 1]);
}

void DrawMainScreenSample(State& s) {
  const ColorSet& main = s.cfg.MainScreenColors;
  PrintAt(s.con, 2, 2, main.normal, "Main Screen Normal Text");
  PrintAt(s.con, 2, 41, main.highlight, "Main Screen Highlighted Text");
}

// The menu doubles as the sample of this set. With 0 no entry is highlighted, because ColorSetup
// draws the bar itself; while the set is being changed its entry is passed, so the highlight pair
// stays visible.
void DrawWindow2Sample(State& s, int currentEntry) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 4, 38, 25, 9, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 3);
  PrintAt(s.con, 4, 39, "╡ 2nd Window ╞"_cp);
  for (int entry = 1; entry <= kQuitEntry; ++entry) PrintMenuEntry(s, entry, w2.normal);
  if (currentEntry != 0) PrintMenuEntry(s, currentEntry, w2.highlight);
}

void DrawErrorWindowSample(State& s) {
  const ColorSet& error = s.cfg.ErrorWindowColors;
  DrawWindow(s.con, 14, 38, 25, 4, error.normal.fg, error.normal.bg, FrameStyle::doubleLine, 3, 3);
  PrintAt(s.con, 14, 39, "╡ Error Window ╞"_cp);
  PrintAt(s.con, 15, 40, error.normal, "Sample Normal Text");
  PrintAt(s.con, 16, 40, error.highlight, "Sample Highlight Text");
}

// Turns the editing help already on page 3 into the menu's help window. The legend takes 45
// columns and the 27 blanks bring row 19 to 72, the width cleared in rows 20 to 23.
void DrawSetupScreen(State& s) {
  const ColorSet& help = s.cfg.HelpWindowColors;
  PrintAt(s.con, 18, 3, help.normal, "╡ Help Window      ╞"_cp);
  s.con.Locate(19, 4);
  PrintPieces(s.con, help, true,
              {"↑"_cp, "-Scroll Up, ", "↓"_cp, "-Scroll Dn, ", "ENTER", "-Select Item. "});
  s.con.PrintLine(std::string(27, ' '));
  for (int row = 20; row <= 23; ++row) PrintAt(s.con, row, 4, help.normal, std::string(72, ' '));
  DrawMainScreenSample(s);
  DrawWindow2Sample(s, 0);
  DrawErrorWindowSample(s);
}

void PrintChangeLegend(State& s) {
  s.con.ShowCursor(false);
  s.con.Locate(19, 4);
  PrintPieces(s.con, s.cfg.HelpWindowColors, true,
              {"↑ ↓"_cp, "-Fore, ", "◄ ►"_cp, "-Back, ", "PgUp PgDn", "-High Fore, ", "Ins Del",
               "-High Back, ", "ENTER", "-Quit. "});
}

void RedrawMainScreenColors(State& s) {
  const ColorPair& normal = s.cfg.MainScreenColors.normal;
  PrintAt(s.con, 2, 1, normal, std::string(80, ' '));
  PrintAt(s.con, 3, 78, normal, "  ");
  for (int row = 2; row <= 24; ++row) {
    PrintAt(s.con, row, 1, normal, " ");
    PrintAt(s.con, row, 80, normal, " ");
  }
  DrawMainScreenSample(s);
  // DrawConfigWindow starts from a copy of page 1, so without this the next redraw would bring
  // back the old background colours.
  s.con.CopyPage(3, 1);
}

void RedrawBarColors(State& s) {
  const ColorSet& bar = s.cfg.BarColors;
  DrawTopBar(s);
  PrintAt(s.con, 25, 1, bar.normal, "Set");
  PrintAt(s.con, 25, 80, bar.normal, " ");
  s.con.CopyPage(3, 1);
}

// The windows are rebuilt on page 2 and copied over page 3, which wipes the samples and help
// there. Those are drawn again afterwards, the change legend last because DrawSetupScreen prints
// the menu legend in the same row.
void RedrawWindow1Colors(State& s) {
  DrawConfigWindow(s);
  DrawConfigKeysWindow(s);
  s.con.CopyPage(2, 3);
  ShowEditingHelp(s);
  DrawSetupScreen(s);
  PrintChangeLegend(s);
}

void RedrawHelpWindowColors(State& s) {
  const ColorPair& normal = s.cfg.HelpWindowColors.normal;
  DrawWindow(s.con, 18, 2, 76, 7, normal.fg, normal.bg, FrameStyle::doubleLine, 3, 3);
  PrintAt(s.con, 18, 3, "╡ Editing Commands ╞"_cp);
  PrintChangeLegend(s);
}

void RedrawSample(State& s, int entry) {
  switch (entry) {
    case kMainScreen:
      RedrawMainScreenColors(s);
      break;
    case kBars:
      RedrawBarColors(s);
      break;
    case kWindow1:
      RedrawWindow1Colors(s);
      break;
    case kWindow2:
      DrawWindow2Sample(s, entry);
      break;
    case kErrorWindow:
      DrawErrorWindowSample(s);
      break;
    default:
      RedrawHelpWindowColors(s);
  }
  s.con.SetPages(3, 3);
}

// What a key of the change loop does: which number of which pair, which
// way, its largest value and the number of the same pair it must never equal.
struct ColorKey {
  KeyCode key;
  ColorPair ColorSet::*pair;
  std::int16_t ColorPair::*number;
  ColorStep direction;
  int largest;
  std::int16_t ColorPair::*partner;
};

// The limits fit Console::CurrentAttribute, which keeps three background bits and treats
// foreground bit 16 as blinking. For example, PgUp on a highlight of 14 on 1 selects highlight,
// then fg, and steps 14 down to 13, avoiding 1.
constexpr std::array<ColorKey, 8> kColorKeys = {{
    {key::kUp, &ColorSet::normal, &ColorPair::fg, ColorStep::down, 15, &ColorPair::bg},
    {key::kDown, &ColorSet::normal, &ColorPair::fg, ColorStep::up, 15, &ColorPair::bg},
    {key::kLeft, &ColorSet::normal, &ColorPair::bg, ColorStep::down, 7, &ColorPair::fg},
    {key::kRight, &ColorSet::normal, &ColorPair::bg, ColorStep::up, 7, &ColorPair::fg},
    {key::kPgUp, &ColorSet::highlight, &ColorPair::fg, ColorStep::down, 15, &ColorPair::bg},
    {key::kPgDn, &ColorSet::highlight, &ColorPair::fg, ColorStep::up, 15, &ColorPair::bg},
    {key::kIns, &ColorSet::highlight, &ColorPair::bg, ColorStep::down, 7, &ColorPair::fg},
    {key::kDel, &ColorSet::highlight, &ColorPair::bg, ColorStep::up, 7, &ColorPair::fg},
}};

// Applies one key of the change loop to the working copy; other keys change nothing.
void ApplyColorKey(ColorSet& working, KeyCode k) {
  for (const ColorKey& row : kColorKeys) {
    if (row.key != k) continue;
    ColorPair& pair = working.*row.pair;
    pair.*row.number = static_cast<std::int16_t>(
        AdjustColor(pair.*row.number, row.direction, row.largest, pair.*row.partner));
    return;
  }
}

// Changes one set key by key until Enter; the set itself is updated after
// every key, so the sample shows it at once.
void ChangeSet(State& s, int entry) {
  // A reference into s.cfg, so assigning to it changes the colours the drawing functions read.
  // Entries count from 1, the sets from 0.
  ColorSet& set = *s.cfg.Sets()[entry - 1];
  ColorSet working = set;
  PrintChangeLegend(s);
  for (;;) {
    KeyCode k = GetKey(s, {{15, 0}, 3, 3});
    if (k == key::kEnter) break;
    ApplyColorKey(working, k);
    set = working;
    RedrawSample(s, entry);
  }
  set = working;
  // Brings back the menu legend and clears a highlight the sample may have left; ColorSetup then
  // draws the bar again.
  DrawSetupScreen(s);
}

}  // namespace

int AdjustColor(int value, ColorStep direction, int largest, int partner) {
  if (direction == ColorStep::up) {
    // The partner is stepped over before the wrap, so a partner at the top works too: 6 going up
    // with partner and limit 7 becomes 8 and wraps to 0. With partner 0 the wrap lands on 1.
    if (++value == partner) ++value;
    if (value > largest) value = partner == 0 ? 1 : 0;
    return value;
  }
  // The mirror case: with limit 7, 0 goes to -1 and wraps to 7, or to 6 when the partner is 7.
  if (--value == partner) --value;
  if (value < 0) value = partner == largest ? largest - 1 : largest;
  return value;
}

std::string ColorSetup(State& s) {
  s.con.SetPages(3, 3);
  DrawSetupScreen(s);
  int& entry = s.colorMenuEntry;
  for (;;) {
    // The pair is looked up anew in each round, because ChangeSet may just have altered the menu's
    // own colours.
    PrintMenuEntry(s, entry, s.cfg.Window2Colors.highlight);
    KeyCode k = GetKey(s, {{15, 0}, 3, 3});
    PrintMenuEntry(s, entry, s.cfg.Window2Colors.normal);
    if (k == key::kUp) {
      entry = entry == 1 ? kQuitEntry : entry - 1;
    } else if (k == key::kDown) {
      entry = entry == kQuitEntry ? 1 : entry + 1;
    } else if (k == key::kEnter) {
      if (entry == kQuitEntry) return MakeColorLine(s.cfg);
      ChangeSet(s, entry);
    }
  }
}
