// The text console: four pages of 25 x 80 cells, the work page that output
// goes to, the shown page the user sees, the current colours and the cursor.
//
// Nothing here writes to the terminal: the device presents the shown page
// before every key wait and, during long work, at most about every 30 ms.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

using Page = std::array<Cell, kRows * kCols>;

struct Console {
  std::array<Page, 4> pages{};
  int workPage = 0;
  int shownPage = 0;
  int fg = 7;
  int bg = 0;
  // One cursor position per page, 1-based; col 81 means "wrap before the next character".
  std::array<int, 4> cursorRow{1, 1, 1, 1};
  std::array<int, 4> cursorCol{1, 1, 1, 1};
  bool cursorVisible = false;
  int cursorFirst = 7;
  int cursorLast = 7;
  std::chrono::steady_clock::time_point lastPresent{};

  Cell& At(int page, int row, int col) { return pages[page][(row - 1) * kCols + (col - 1)]; }
  const Cell& At(int page, int row, int col) const {
    return pages[page][(row - 1) * kCols + (col - 1)];
  }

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
  unsigned char CharAt(int row, int col) const;
  int CursorRow() const { return cursorRow[workPage]; }
  int CursorCol() const;
  void Beep();

  // Hands the shown page to the device when the last presentation is older
  // than about 30 ms; called during long work so progress stays visible.
  void MaybePresent();
};
