// The text console: four pages of 25 x 80 cells, the work page that output
// goes to, the shown page the user sees, the current colours and the cursor.
//
// Nothing here writes to the terminal: the device presents the shown page
// before every key wait and, during long work, at most about every 30 ms.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

struct Console : Screen {
  // The attribute byte of the current colours: foreground 16-31 blinks.
  std::uint8_t CurrentAttribute() const;

  void SetColors(int foreground, int background);
  // Moves the work page's cursor; 0 leaves a coordinate unchanged.
  void Locate(int row, int col = 0);
  void ShowCursor(bool visible);
  void CursorShape(int first, int last);
  // Writes bytes at the cursor in the current colours; past column 80 the text
  // continues on the next row, and past row 25 the page scrolls up one line.
  void Print(std::string_view text);
  // Print, then move to column 1 of the next row.
  void PrintLine(std::string_view text);
  void NewLine();
  void ClearPage();
  void SetPages(int work, int shown);
  void CopyPage(int source, int destination);
  int CursorRow() const { return cursorRow[workPage]; }
  int CursorCol() const;
  void Beep();

  // Hands the shown page to the device when the last presentation is older
  // than about 30 ms; called during long work so progress stays visible.
  void MaybePresent();
};
