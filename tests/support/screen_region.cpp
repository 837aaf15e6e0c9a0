/*
 * Compares a rectangle of a page with rows written as text and raises at most one test failure per
 * call. ExpectRegion turns the rows into CP437 bytes and ExpectAttributes turns symbols into
 * attribute bytes through the legend. Both then call Compare with a pointer to the Cell member to
 * read and a Notation that prints such bytes. Compare pads the rows, checks that they fit, and
 * copies the page's bytes before it looks for differences. The failures are non-fatal, so the test
 * runs on after one.
 */
#include "support/screen_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

// One byte per cell: a character code or an attribute.
using CellRows = std::vector<std::string>;

// How a comparison names a cell's byte and shows a row of them.
struct Notation {
  std::function<std::string(unsigned char)> name;
  // Shows a row of bytes of the region's row r (0-based).
  std::function<std::string(const std::string& cells, std::size_t r)> show;
};

std::vector<std::string> SplitRows(std::string_view text) {
  // One line break is dropped; a second one at the start counts as an empty row.
  if (text.starts_with('\n')) text.remove_prefix(1);
  std::vector<std::string> rows;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find('\n', start);
    // For the last row end is npos, and the huge count makes substr take all that is left.
    rows.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The size test keeps a lone blank row, so the result has at least one row; ExpectAttributes
  // relies on that when it calls front().
  if (rows.size() > 1 && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
  return rows;
}

void Fail(const std::source_location& where, const std::string& message) {
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message;
}

std::string Place(int row, int col, std::size_t width, std::size_t height) {
  return "page region at row " + std::to_string(row) + ", column " + std::to_string(col) + " (" +
         std::to_string(width) + " x " + std::to_string(height) + ")";
}

// Pads every row to the widest; the rectangle's width.
std::size_t MakeRectangle(CellRows& rows, char blank) {
  std::size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  for (std::string& r : rows) r.resize(width, blank);
  return width;
}

CellRows Shown(const Page& page, int row, int col, std::size_t height, std::size_t width,
               std::uint8_t Cell::*part) {
  CellRows rows(height);
  // The page is one array, row after row: on 80 columns the region at row 8, column 18 starts at 7
  // * 80 + 17 = 577. Nothing is checked here, so the rectangle must already be known to fit.
  for (std::size_t r = 0; r < height; ++r)
    for (std::size_t c = 0; c < width; ++c)
      rows[r] += static_cast<char>(page[(row - 1 + r) * kCols + col - 1 + c].*part);
  return rows;
}

std::string RowDifference(int row, int col, std::size_t r, const std::string& expected,
                          const std::string& shown, const Notation& notation) {
  // The search has no end test: both rows must be equally long and differ somewhere. Compare
  // ensures this by padding first and passing unequal rows.
  std::size_t at = 0;
  while (expected[at] == shown[at]) ++at;
  auto name = [&](char b) { return notation.name(static_cast<unsigned char>(b)); };
  return "  row " + std::to_string(row + static_cast<int>(r)) + ", first difference at column " +
         std::to_string(col + static_cast<int>(at)) + " (expected " + name(expected[at]) +
         ", shown " + name(shown[at]) + "):\n    expected: " + notation.show(expected, r) +
         "\n    shown:    " + notation.show(shown, r) + "\n              " + std::string(at, ' ') +
         "^\n";
}

// Compares the rectangle of `part` bytes at (row, col) with the expected rows.
void Compare(const Page& page, int row, int col, CellRows expected, char blank,
             std::uint8_t Cell::*part, const Notation& notation,
             const std::source_location& where) {
  const std::size_t width = MakeRectangle(expected, blank);
  const std::string place = Place(row, col, width, expected.size());
  // The lower bounds need their own tests, because row 0 could still pass the upper one. On 25
  // rows, two rows at row 24 fit (23 + 2 = 25) and three do not.
  if (row < 1 || col < 1 || row - 1 + expected.size() > kRows || col - 1 + width > kCols)
    return Fail(where, "the " + place + " does not fit on the 25 x 80 page");
  const CellRows shown = Shown(page, row, col, expected.size(), width, part);
  std::string differences;
  for (std::size_t r = 0; r < expected.size(); ++r)
    if (shown[r] != expected[r])
      differences += RowDifference(row, col, r, expected[r], shown[r], notation);
  if (differences.empty()) return;
  std::string picture;
  for (std::size_t r = 0; r < shown.size(); ++r) picture += notation.show(shown[r], r) + "\n";
  Fail(where, "The " + place + " differs from the expected rows:\n" + differences +
                  "The region as shown:\nR\"(\n" + picture + ")\"");
}

std::string Hex(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

}  // namespace

void ExpectRegion(const Page& page, int row, int col, std::string_view rows,
                  std::source_location where) {
  CellRows expected;
  for (const std::string& r : SplitRows(rows)) {
    expected.push_back(cp437::FromUtf8(r));
    // Converting back and comparing finds a character without a CP437 byte, whatever FromUtf8 put
    // in its place.
    if (cp437::ToUtf8(expected.back()) != r)
      return Fail(where, "the expected row \"" + r + "\" has a character outside code page 437");
  }
  const Notation glyphs{[](unsigned char b) { return "'" + cp437::GlyphUtf8(b) + "' " + Hex(b); },
                        [](const std::string& cells, std::size_t) { return cp437::ToUtf8(cells); }};
  Compare(page, row, col, std::move(expected), ' ', &Cell::ch, glyphs, where);
}

void ExpectAttributes(const Page& page, int row, int col, std::string_view rows,
                      std::initializer_list<std::pair<char, int>> legend,
                      std::source_location where) {
  auto value = [&](char symbol) -> int {
    for (const auto& [s, attr] : legend)
      if (s == symbol) return attr;
    // No attribute byte is negative, so -1 can mean a missing symbol while 0 stays a usable
    // attribute.
    return -1;
  };
  const std::vector<std::string> symbolRows = SplitRows(rows);
  CellRows expected;
  for (const std::string& r : symbolRows) {
    // Short rows are refused instead of padded, since no symbol would stand for the padding.
    if (r.size() != symbolRows.front().size())
      return Fail(where, "the rows of attribute symbols differ in width");
    expected.emplace_back();
    for (char symbol : r) {
      if (value(symbol) < 0)
        return Fail(where, std::string("the symbol '") + symbol + "' is not in the legend");
      expected.back() += static_cast<char>(value(symbol));
    }
  }
  // A cell as its expected symbol where it matches, else as the first symbol
  // of its value, else as '?'.
  auto show = [&](const std::string& cells, std::size_t r) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // With the legend {'w', 0x70}, {'s', 0x08}, a cell that should be 'w' but holds 0x08 prints
      // as 's', and one holding 0x1F prints as '?'.
      char symbol = cells[i] == expected[r][i] ? symbolRows[r][i] : '?';
      for (auto it = legend.begin(); symbol == '?' && it != legend.end(); ++it)
        if (static_cast<char>(it->second) == cells[i]) symbol = it->first;
      out += symbol;
    }
    return out;
  };
  // Compare gets its own copy of the rows, while show goes on reading this one by the same row and
  // column numbers.
  Compare(page, row, col, expected, '\0', &Cell::attr, Notation{Hex, show}, where);
}
