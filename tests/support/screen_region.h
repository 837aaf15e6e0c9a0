// Screen assertions against a literal picture: a block of rows, one text row
// per screen row, compared with a rectangle of a page.
//
//   ExpectRegion(page, 8, 18, R"(
//   ╔╡ Main Menu ╞═══╗
//   ║ Sort Database  ║
//   ╚════════════════╝)");
//
// The rows are UTF-8 and become CP437 bytes as the program's `_cp` literals
// do. A line break right after the opening quote and a last line of nothing
// but blanks (the closing quote's indentation) are not rows. The rectangle is
// as wide as the longest row; a shorter row stands for trailing blanks. On a
// difference the failure names the caller's line, lists each differing row
// with a mark under the first differing column, and prints the region as
// shown, ready to paste.
#pragma once

#include <initializer_list>
#include <source_location>
#include <string_view>
#include <utility>

#include "console/console.h"

// Compares the characters of the page region whose top left cell is (row, col), 1-based.
void ExpectRegion(const Page& page, int row, int col, std::string_view rows,
                  std::source_location where = std::source_location::current());

// Compares the attributes of a page region with a block of symbols, each
// standing for the attribute the legend gives it ({'w', 0x70}, {'s', 0x08}).
void ExpectAttributes(const Page& page, int row, int col, std::string_view rows,
                      std::initializer_list<std::pair<char, int>> legend,
                      std::source_location where = std::source_location::current());
