/*
 * Draws framed windows with a shadow, and scrolls, recolours and prints on the console's pages. A
 * window is composed on the work page over a copy of the shown page, so with two different pages
 * it appears only when the caller switches to the work page. Scrolling instead changes the cells
 * of the shown page directly. The missing-file window shows the usual sequence: draw, switch
 * pages, print, wait for a key.
 */
#include "console/windows.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "platform/cp437.h"

namespace {

struct FrameChars {
  unsigned char topLeft, top, topRight, side, bottomLeft, bottomRight;
};

FrameChars FrameFor(FrameStyle style) {
  switch (style) {
    case FrameStyle::singleLine:
      return {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
    case FrameStyle::doubleLine:
      return {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
    default:
      return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

// The shadow over one cell: black on black over attributes 25 and 0, grey on
// black over anything else, decided by what the shown page holds there.
void ShadowCell(Console& con, int row, int col, int workPage) {
  // A window near the right or bottom edge simply loses the part of its shadow that falls off the
  // screen.
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  std::uint8_t under = ReadCellAttribute(con, row, col);
  std::uint8_t shadow = (under == 25 || under == 0) ? MakeAttribute(0, 0) : MakeAttribute(8, 0);
  SetCellAttributes(con, row, col, row, col, shadow, workPage);
}

}  // namespace

// With row 10, column 7, width 68 and height 5 the box covers rows 10 to 14 and columns 7 to 74;
// the shadow takes columns 75 and 76 of rows 11 to 14 and columns 9 to 76 of row 15. Width must be
// at least 2, because width - 2 becomes a string length.
void DrawWindow(Console& con, int row, int column, int width, int height, int fg, int bg,
                FrameStyle frameStyle, int workPage, int shownPage) {
  con.CopyPage(shownPage, workPage);
  con.SetPages(workPage, shownPage);
  const FrameChars f = FrameFor(frameStyle);
  const std::string inner(width - 2, static_cast<char>(f.top));
  const std::string top = std::string(1, f.topLeft) + inner + std::string(1, f.topRight);
  const std::string bottom = std::string(1, f.bottomLeft) + inner + std::string(1, f.bottomRight);
  const std::string middle =
      std::string(1, f.side) + std::string(width - 2, ' ') + std::string(1, f.side);
  con.SetColors(fg, bg);
  con.Locate(row, column);
  con.Print(top);
  for (int r = row + 1; r <= row + height - 1; ++r) {
    con.Locate(r, column);
    con.Print(r == row + height - 1 ? bottom : middle);
    ShadowCell(con, r, column + width, workPage);
    ShadowCell(con, r, column + width + 1, workPage);
  }
  for (int c = column + 2; c <= column + width + 1; ++c) ShadowCell(con, row + height, c, workPage);
}

// Foreground 14 on background 4 gives 14 + 64 = 78. The foreground is not masked, so a value above
// 15 would spill into the background bits.
std::uint8_t MakeAttribute(int fg, int bg) {
  return static_cast<std::uint8_t>(fg + 16 * (bg & 15));
}

std::uint8_t ReadCellAttribute(const Console& con, int row, int column) {
  return con.At(con.shownPage, row, column).attr;
}

void SetCellAttributes(Console& con, int top, int left, int bottom, int right,
                       std::uint8_t attribute, int page) {
  // The mask clears the low three foreground bits and keeps the brightness bit: the shadow values
  // 8 and 0 pass unchanged, while 78 would become 72. The characters stay as they are.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) con.At(page, r, c).attr = attribute & 0xF8;
}

namespace {

void BlankRow(Console& con, int row, int left, int right, std::uint8_t attr) {
  for (int c = left; c <= right; ++c) con.At(con.shownPage, row, c) = Cell{' ', attr};
}

void CopyRow(Console& con, int from, int to, int left, int right) {
  for (int c = left; c <= right; ++c) con.At(con.shownPage, to, c) = con.At(con.shownPage, from, c);
}

}  // namespace

void ScrollUp(Console& con, int top, int left, int bottom, int right, int lines) {
  // Taken before any row moves, since the copying overwrites the top-left cell.
  const std::uint8_t attr = con.At(con.shownPage, top, left).attr;
  // Rows 5 to 10 scrolled by 2: rows 7 to 10 move to 5 to 8, then 9 and 10 are blanked. With 6 or
  // more lines no row would remain, so the whole rectangle is blanked.
  if (lines <= 0 || lines > bottom - top) {
    for (int r = top; r <= bottom; ++r) BlankRow(con, r, left, right, attr);
  } else {
    for (int r = top; r <= bottom - lines; ++r) CopyRow(con, r + lines, r, left, right);
    for (int r = bottom - lines + 1; r <= bottom; ++r) BlankRow(con, r, left, right, attr);
  }
  con.MaybePresent();
}

void ScrollDown(Console& con, int top, int left, int bottom, int right, int lines) {
  const std::uint8_t attr = con.At(con.shownPage, top, left).attr;
  if (lines <= 0 || lines > bottom - top) {
    for (int r = top; r <= bottom; ++r) BlankRow(con, r, left, right, attr);
  } else {
    // Runs from the bottom up, the reverse of ScrollUp, so that each row is read before another is
    // copied over it.
    for (int r = bottom; r >= top + lines; --r) CopyRow(con, r - lines, r, left, right);
    for (int r = top; r < top + lines; ++r) BlankRow(con, r, left, right, attr);
  }
  con.MaybePresent();
}

void PrintAt(Console& con, int row, int column, std::string_view text) {
  con.ShowCursor(false);
  con.Locate(row, column);
  con.Print(text);
}

void PrintAt(Console& con, int row, int column, const ColorPair& colors, std::string_view text) {
  con.SetColors(colors.fg, colors.bg);
  PrintAt(con, row, column, text);
}

void PrintLines(Console& con, int row, int column, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    con.Locate(row++, column);
    con.Print(line);
  }
}

void PrintPieces(Console& con, const ColorSet& colors, bool firstHighlighted,
                 std::initializer_list<std::string_view> pieces) {
  bool highlighted = firstHighlighted;
  for (std::string_view piece : pieces) {
    const ColorPair& pair = highlighted ? colors.highlight : colors.normal;
    con.SetColors(pair.fg, pair.bg);
    con.Print(piece);
    // An empty piece flips the pair too, so it can be used to keep the same colours for two pieces
    // in a row.
    highlighted = !highlighted;
  }
}

void ShowMasterFileMissing(State& s, FrameStyle frame, const ColorPair& keyColors) {
  const ColorPair& error = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, error.fg, error.bg, frame, 3, 2);
  // DrawWindow leaves page 2 shown; this switch makes the window visible. Page 3 is still the work
  // page and the shown page on return.
  s.con.SetPages(3, 3);
  s.con.ShowCursor(false);
  PrintAt(s.con, 11, 9, "CORVDATA.BBS Is Not Located In Current Directory!  CORVDATA.BBS");
  PrintAt(s.con, 12, 9, "MUST Exist Before Using This Option!  ....{ Press Any Key }....");
  GetKey(s, {keyColors, 3, 3});
}
