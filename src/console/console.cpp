/*
 * Keeps text pages in memory, writes cells into the work page and hands the shown page to the
 * device. Each page has its own cursor position, while the colours are shared, so a caller selects
 * page, colours and position before Print. MaybePresent, called by Print and SetPages, limits how
 * often the device is given the page.
 */
#include "console/console.h"

#include <algorithm>

#include "platform/device.h"

std::uint8_t Console::CurrentAttribute() const {
  // Foreground 30 on background 1 gives 14, 0x10 and the blink bit, together 0x9E.
  int blink = (fg & 16) ? 0x80 : 0;
  return static_cast<std::uint8_t>((fg & 15) | ((bg & 7) << 4) | blink);
}

void Console::SetColors(int foreground, int background) {
  fg = foreground;
  bg = background;
}

void Console::Locate(int row, int col) {
  if (row >= 1 && row <= kRows) cursorRow[workPage] = row;
  if (col >= 1 && col <= kCols) cursorCol[workPage] = col;
}

void Console::ShowCursor(bool visible) {
  cursorVisible = visible;
}

void Console::CursorShape(int first, int last) {
  cursorFirst = first;
  cursorLast = last;
}

namespace {

void ScrollPageUp(Page& page, std::uint8_t attr) {
  std::copy(page.begin() + kCols, page.end(), page.begin());
  std::fill(page.end() - kCols, page.end(), Cell{' ', attr});
}

}  // namespace

void Console::NewLine() {
  int& row = cursorRow[workPage];
  cursorCol[workPage] = 1;
  if (row < kRows) {
    ++row;
  } else {
    ScrollPageUp(pages[workPage], CurrentAttribute());
  }
}

void Console::Print(std::string_view text) {
  const std::uint8_t attr = CurrentAttribute();
  Page& page = pages[workPage];
  for (unsigned char c : text) {
    // Wrapping waits for the next character: writing column 80 leaves the cursor at 81, so filling
    // the last cell of row 25 does not scroll the page.
    if (cursorCol[workPage] > kCols) NewLine();
    page[(cursorRow[workPage] - 1) * kCols + cursorCol[workPage] - 1] = Cell{c, attr};
    ++cursorCol[workPage];
  }
  MaybePresent();
}

void Console::PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void Console::ClearPage() {
  pages[workPage].fill(Cell{' ', CurrentAttribute()});
  cursorRow[workPage] = 1;
  cursorCol[workPage] = 1;
}

void Console::SetPages(int work, int shown) {
  workPage = work;
  shownPage = shown;
  MaybePresent();
}

void Console::CopyPage(int source, int destination) {
  // Cells are copied; the destination's cursor stays where it was.
  pages[destination] = pages[source];
}

int Console::CursorCol() const {
  return std::min(cursorCol[workPage], kCols);
}

void Console::Beep() {
  device::Beep();
}

void Console::MaybePresent() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastPresent >= std::chrono::milliseconds(30)) {
    lastPresent = now;
    device::Present(*this);
  }
}
