/*
 * Loads a text file into fixed 80-column lines, pages through them on rows 1 to 24 and gathers the
 * lines the user marks into one string. ViewTextFile runs the loop: a key changes the Viewer's
 * position or its marks, page moves and jumps redraw the rows, and ShowCurrentLine then repaints
 * the line under the cursor. Between keys, current equals first + row - 1, so a change to one of
 * them must carry the others along. Marks are line numbers, not rows, and so survive scrolling.
 */
#include "viewer/text_viewer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <memory>

#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/template.h"
#include "store/records.h"

namespace {

constexpr int kMaxLines = 800;
constexpr int kLineWidth = 80;
constexpr int kTextRows = 24;
constexpr int kStatusRow = 25;
constexpr int kMaxMarks = 20;
constexpr int kMaxMarkedLength = 495;
constexpr int kTabStop = 8;

// The viewer's fixed colours: they do not follow the colour sets.
constexpr int kTextFg = 15, kTextBg = 1;
constexpr int kMarkedFg = 14, kMarkedBg = 4;
constexpr int kStatusFg = 1, kStatusBg = 7;
constexpr int kNumberFg = 1, kNumberBg = 15;

constexpr unsigned char kBell = 7, kTab = 9, kLineFeed = 10, kVerticalTab = 11, kFormFeed = 12,
                        kReturn = 13, kEndOfText = 26;

// Builds the stored form of one line from its bytes, one byte at a time.
struct LineBuilder {
  std::string text;
  void Add(unsigned char c) {
    if (c == kFormFeed || c == kBell || c == kVerticalTab) return;
    if (c == kTab) {
      // A blank is added before the stop is tested, so a tab moves on even from a stop: from 3
      // characters to 8, from 8 to 16. At 80 it adds nothing.
      while (text.size() < kLineWidth) {
        text += ' ';
        if (text.size() % kTabStop == 0) break;
      }
      return;
    }
    if (text.size() < kLineWidth) text += static_cast<char>(c);
  }
  // Empties the builder as it hands the line over, so one builder serves the whole file.
  std::string Finish() {
    std::string line = PadRight(text, kLineWidth);
    text.clear();
    return line;
  }
};

// The view and the marks of one viewing.
struct Viewer {
  std::vector<std::string> lines;
  int n = 0;
  int first = 1;                       // S: the line on row 1
  int last = 24;                       // R: the line of row 24
  int current = 1;                     // P
  int row = 1;                         // Q: the row of the current line
  std::array<int, kMaxMarks> marks{};  // ascending; a free slot holds n + 1
  // Sum of the trimmed lengths of the marked lines; ToggleMark changes it together with marks.
  int markedLength = 0;
};

// Free slots hold n + 1 and so match no line from 1 to n.
bool IsMarked(const Viewer& v, int line) {
  return std::find(v.marks.begin(), v.marks.end(), line) != v.marks.end();
}

void SelectLineColors(Console& con, const Viewer& v, int line) {
  if (IsMarked(v, line))
    con.SetColors(kMarkedFg, kMarkedBg);
  else
    con.SetColors(kTextFg, kTextBg);
}

// Without the trim, the padding would make each line count as 80 towards the limit.
int TrimmedLength(const std::string& line) {
  return static_cast<int>(Trim(line).size());
}

void DrawLoadingScreen(Console& con, int fg, int bg) {
  con.SetColors(fg, bg);
  con.ClearPage();
  PrintAt(con, 1, 8, "╒════════════════════════════════════════════════════════════════╕"_cp);
  PrintAt(con, 2, 8, "│ Loading Up To 64k Of Text Into Text Viewer.  Please Standby... │"_cp);
  PrintAt(con, 3, 8, "╘════════════════════════════════════════════════════════════════╛"_cp);
  con.SetColors(kStatusFg, kStatusBg);
  PrintAt(con, kStatusRow, 1,
          " [↑↓] [PgUp-PgDn-Home-End] [Esc To Quit] [Tab To Mark/Unmark Line ---- Of ----] "_cp);
}

// The loading box would stay on the rows that a short member leaves empty.
void RemoveLoadingBox(Console& con, int fg, int bg) {
  con.SetColors(fg, bg);
  for (int row = 1; row <= 3; ++row) PrintAt(con, row, 1, std::string(kLineWidth, ' '));
}

void DrawPage(Console& con, Viewer& v, bool afterEnd) {
  con.ShowCursor(false);
  con.Locate(1, 1);
  for (int line = v.first; line <= v.last && line <= v.n; ++line) {
    SelectLineColors(con, v, line);
    con.Print(v.lines[line - 1]);
  }
  // GoEnd leaves current and row to this step. An empty text keeps both at 1.
  if (afterEnd && v.n >= 1) {
    v.current = v.n;
    v.row = std::min(v.n, kTextRows);
  }
}

// The position in the status line and the current line under the cursor.
void ShowCurrentLine(Console& con, const Viewer& v) {
  con.SetColors(kNumberFg, kNumberBg);
  PrintAt(con, kStatusRow, 67, FormatNumber("####", v.current));
  PrintAt(con, kStatusRow, 75, FormatNumber("####", v.n));
  con.Locate(v.row, 1);
  con.ShowCursor(true);
  // An empty text has current 1 but n 0, so there is no line to print.
  if (v.current >= 1 && v.current <= v.n) {
    SelectLineColors(con, v, v.current);
    con.Print(v.lines[v.current - 1]);
  }
  con.Locate(v.row, 1);
}

void MoveUp(Console& con, Viewer& v) {
  if (v.current <= 1) return;
  --v.current;
  // Past the top row the view itself moves; ShowCurrentLine paints the line that enters row 1 on
  // the next turn of the loop.
  if (--v.row == 0) {
    v.row = 1;
    ScrollDown(con, 1, 1, kTextRows, kLineWidth, 1);
    --v.first, --v.last;
  }
}

void MoveDown(Console& con, Viewer& v) {
  if (v.current >= v.n) return;
  ++v.current;
  if (++v.row == kTextRows + 1) {
    v.row = kTextRows;
    ScrollUp(con, 1, 1, kTextRows, kLineWidth, 1);
    // The current line is on row 24, so the view starts 23 lines before it: current 25 gives first
    // 2.
    v.first = v.current - (kTextRows - 1);
    ++v.last;
  }
}

// PgUp and PgDn keep the cursor's row and move the view by one page.
bool PageUp(Viewer& v) {
  if (v.n < kTextRows + 1 || v.first <= 1) return false;
  v.first -= kTextRows, v.last -= kTextRows;
  v.current = v.row + v.first - 1;
  if (v.first < 1) {
    v.first = 1, v.last = kTextRows;
    v.current = v.row;
  }
  return true;
}

bool PageDown(Viewer& v) {
  if (v.n < kTextRows + 1 || v.last >= v.n) return false;
  v.first += kTextRows, v.last += kTextRows;
  v.current = v.row + v.first - 1;
  if (v.last > v.n) {
    v.last = v.n, v.first = v.n - (kTextRows - 1);
    v.current = v.row + v.first - 1;
  }
  return true;
}

void GoHome(Viewer& v) {
  v.first = 1, v.last = kTextRows, v.row = 1, v.current = 1;
}

// Sets the view only, so DrawPage with afterEnd must follow to bring the cursor to the last line.
void GoEnd(Viewer& v) {
  v.first = v.n < kTextRows + 1 ? 1 : v.n - (kTextRows - 1);
  v.last = v.n;
}

// Marks or unmarks the current line; false when the mark is refused.
bool ToggleMark(Viewer& v) {
  if (v.current < 1 || v.current > v.n) return false;
  const int length = TrimmedLength(v.lines[v.current - 1]);
  auto slot = std::find(v.marks.begin(), v.marks.end(), v.current);
  if (slot != v.marks.end()) {
    *slot = v.n + 1;
    v.markedLength -= length;
  } else {
    auto free = std::find(v.marks.begin(), v.marks.end(), v.n + 1);
    // With 480 characters marked, a line of 15 still fits and one of 16 is refused.
    if (free == v.marks.end() || v.markedLength + length > kMaxMarkedLength) return false;
    *free = v.current;
    v.markedLength += length;
  }
  // Sorting puts the marks in file order and the free slots, at n + 1, behind them;
  // CollectMarkedText needs both.
  std::sort(v.marks.begin(), v.marks.end());
  return true;
}

std::string CollectMarkedText(const Viewer& v) {
  std::string text;
  for (int line : v.marks) {
    if (line > v.n) break;
    const std::string& stored = v.lines[line - 1];
    // In a blank line nothing is found; the min turns npos into the length, so substr gives ""
    // instead of throwing.
    text += stored.substr(std::min(stored.find_first_not_of(' '), stored.size()));
    text = TrimRight(text);
  }
  return text;
}

}  // namespace

std::vector<std::string> LoadViewerLines(const std::string& hostPath) {
  std::vector<std::string> lines;
  // A document in an area is a stranger's: no link, nothing but a file.
  int fd = -1;
  if (OpenRegularFile("", hostPath, LastLink::noLink, fd) != 0) return lines;
  // From here the stream owns fd and closes it on each return; if fdopen fails, fd must be closed
  // by hand.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fdopen(fd, "rb"), std::fclose);
  if (!in) {
    close(fd);
    return lines;
  }
  LineBuilder builder;
  bool lineOpen = false;  // bytes seen since the last line end
  bool afterReturn = false;
  for (int got; (got = std::getc(in.get())) != EOF;) {
    const auto c = static_cast<unsigned char>(got);
    // The LF of a CR LF pair ends no second line. Clearing the flag lets a further LF count, so CR
    // LF LF ends two lines.
    if (c == kLineFeed && afterReturn) {
      afterReturn = false;
      continue;
    }
    afterReturn = c == kReturn;
    if (c == kEndOfText) break;
    if (c == kLineFeed || c == kReturn) {
      lines.push_back(builder.Finish());
      lineOpen = false;
      if (lines.size() == kMaxLines) return lines;
      continue;
    }
    builder.Add(c);
    // Dropped bytes count too, so a last line holding just a bell is kept as a blank line.
    lineOpen = true;
  }
  // Keeps a last line that the end of the file or a Ctrl+Z cut off before its line end.
  if (lineOpen) lines.push_back(builder.Finish());
  return lines;
}

std::string ViewTextFile(State& s, const std::string& hostPath, int fg, int bg, int workPage,
                         int shownPage, int shellEnabled) {
  Console& con = s.con;
  DrawLoadingScreen(con, fg, bg);
  Viewer v;
  v.lines = LoadViewerLines(hostPath);
  v.n = static_cast<int>(v.lines.size());
  // Must follow the load, as n has to be known. Slots left at 0 would not be found free by
  // ToggleMark.
  v.marks.fill(v.n + 1);
  RemoveLoadingBox(con, fg, bg);
  DrawPage(con, v, false);
  for (;;) {
    ShowCurrentLine(con, v);
    const KeyCode k = GetKey(s, {PairOf(fg, bg), workPage, shownPage, shellEnabled == 1});
    if (k == key::kEsc) break;
    switch (k) {
      case key::kTab:
        if (!ToggleMark(v)) con.Beep();
        break;
      case key::kUp:
        MoveUp(con, v);
        break;
      case key::kDown:
        MoveDown(con, v);
        break;
      case key::kPgUp:
        if (PageUp(v)) DrawPage(con, v, false);
        break;
      case key::kPgDn:
        if (PageDown(v)) DrawPage(con, v, false);
        break;
      case key::kHome:
        GoHome(v);
        DrawPage(con, v, false);
        break;
      case key::kEnd:
        GoEnd(v);
        DrawPage(con, v, true);
        break;
      default:
        con.Beep();
    }
  }
  std::string text = CollectMarkedText(v);
  // The file goes even if nothing was marked, so hostPath must name a disposable copy.
  std::remove(hostPath.c_str());
  return text;
}
