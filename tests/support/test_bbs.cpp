/*
 * Reads the pages that the scripted device records at each key wait, turning a 1-based row and
 * column into an index of the flat cell array; the newest wait is the last in the list.
 */
#include "support/test_bbs.h"

#include "platform/cp437.h"
#include "shell/startup.h"

void TestBbs::StartCycle() {
  ASSERT_TRUE(PrepareStartupCycle(s()));
}

std::string RowText(const Page& page, int row, int col, int len) {
  std::string bytes;
  // Columns past kCols are left out, so the text can be shorter than len.
  for (int c = col; c < col + len && c <= kCols; ++c)
    bytes += static_cast<char>(page[(row - 1) * kCols + c - 1].ch);
  return cp437::ToUtf8(bytes);
}

int AttrAt(const Page& page, int row, int col) {
  return page[(row - 1) * kCols + col - 1].attr;
}

const Page& LastSeen() {
  static Page empty{};
  const auto& waits = scripted::Current().waits;
  return waits.empty() ? empty : waits.back().page;
}

bool SawText(const std::string& text) {
  for (const auto& w : scripted::Current().waits)
    for (int row = 1; row <= 25; ++row)
      if (RowText(w.page, row).find(text) != std::string::npos) return true;
  return false;
}
