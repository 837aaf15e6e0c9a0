// The pages of the text console and their cursors: the data the device
// presents. The console (console/console.h) draws into them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

using Page = std::array<Cell, kRows * kCols>;

struct Screen {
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
};
