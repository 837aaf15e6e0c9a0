/*
 * Small drawing helpers for the configuration screens, which take their colors from the caller or
 * from the settings in State and write to its console.
 */
#include "config/cfgdraw.h"

#include "console/windows.h"
#include "shell/state.h"

void PrintInColors(State& s, const ColorPair& colors, int row, int column, std::string_view text) {
  s.con.SetColors(colors.fg, colors.bg);
  PrintAt(s.con, row, column, text);
}

void PrintKeyLegend(State& s, const ColorSet& colors,
                    std::initializer_list<std::string_view> pieces) {
  // Pieces alternate from here, key first: "ESC" is highlighted and "-Quit." is normal. A missing
  // piece would swap the colors of the rest.
  bool isKey = true;
  for (std::string_view piece : pieces) {
    const ColorPair& pair = isKey ? colors.highlight : colors.normal;
    s.con.SetColors(pair.fg, pair.bg);
    s.con.Print(piece);
    isKey = !isKey;
  }
}

void DrawMessageWindow(State& s, int workPage, int shownPage, std::string_view line1,
                       std::string_view line2, std::string_view line3) {
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 10, 16, 52, 7, normal.fg, normal.bg, kDoubleFrame, workPage, shownPage);
  PrintInColors(s, normal, 11, 18, line1);
  PrintInColors(s, normal, 12, 18, line2);
  PrintInColors(s, normal, 13, 18, line3);
}

// Empty text counts as blank too, but a tab or any other character does not.
bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}
