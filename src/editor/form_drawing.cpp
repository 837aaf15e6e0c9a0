/*
 * Prints the record form's values and key lines at their screen positions and runs the edit of a
 * single value. The printing functions write to whichever page is active, while EditFormText works
 * on a copy on page 3. PrintDescriptionLines picks no colours itself, so it relies on a pair set
 * earlier, such as the one PrintValue leaves.
 */
#include "editor/form_drawing.h"

#include "console/editing_help.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "platform/template.h"

void ShowKeyLine(State& s, const ColorPair& blanks, int column, bool firstIsKey,
                 std::initializer_list<std::string_view> pieces) {
  s.con.SetColors(blanks.fg, blanks.bg);
  s.con.Locate(20, 3);
  s.con.Print(std::string(74, ' '));
  s.con.ShowCursor(false);
  s.con.Locate(20, column);
  PrintPieces(s.con, s.cfg.HelpWindowColors, firstIsKey, pieces);
}

void PrintValue(State& s, int row, int column, std::string_view text, std::size_t width) {
  const ColorPair& c = s.cfg.Window1Colors.highlight;
  s.con.SetColors(c.fg, c.bg);
  s.con.ShowCursor(false);
  s.con.Locate(row, column);
  s.con.Print(PadRight(text, width));
}

void PrintDescriptionLines(State& s, std::string_view text) {
  s.con.ShowCursor(false);
  std::string padded = PadRight(text, kDescriptionTextLength);
  for (int line = 1; line <= kDescriptionLines; ++line) {
    s.con.Locate(kDescriptionTopRow + line - 1, kValueColumn);
    s.con.Print(
        std::string_view(padded).substr((line - 1) * kDescriptionLineWidth, kDescriptionLineWidth));
  }
}

std::string SizeText(std::int32_t size) {
  return FormatNumber("##########", size);
}

std::string EditFormText(State& s, int row, int column, std::string_view value,
                         std::string_view charClass) {
  // Page 2 stays untouched during the edit, so the caller must print the new value there.
  s.con.CopyPage(2, 3);
  ShowEditingHelp(s);
  s.con.SetPages(3, 3);
  s.con.ShowCursor(false);
  s.con.Locate(row, column);
  const ColorPair& high = s.cfg.Window1Colors.highlight;
  std::string field(value);
  std::string result = KeyIn(s, charClass, field, {Reversed(high), 3, 3});
  s.con.SetPages(2, 2);
  s.con.ShowCursor(false);
  return result;
}
