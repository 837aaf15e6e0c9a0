// The text viewer driven key by key over small member files.
#include "viewer/text_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_bbs.h"

namespace {

// Runs ViewTextFile over small texts with scripted keys and checks the page at its key waits, the
// returned text and the beeps; LoadViewerLines is also called directly. View writes the member,
// queues the keys plus a closing Esc and returns the marked text. Wait n shows the page after the
// first n keys, so a test can look at any step of its script. Rows 1 to 24 hold the text and row
// 25 the status line, and most expected numbers follow from that height of 24.
constexpr int kFinderFg = 7, kFinderBg = 0;

std::string Numbered(int count) {
  std::string text;
  char line[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "Line %04d\r\n", i);
    text += line;
  }
  return text;
}

// The text must not be longer than 80 characters, because the unsigned subtraction would wrap
// round to a huge count.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

class TextViewTest : public ::testing::Test {
 protected:
  // Views a member holding the bytes, with the keys and then Esc; returns the text.
  std::string View(const std::string& bytes, std::vector<KeyCode> keys) {
    // Written anew on each call, because the viewer deletes the member when it is done.
    bbs.WriteFile(".scratch/DOC.TXT", bytes);
    // Keys are added to the current script without clearing it. A test that calls View in a loop
    // has to reset the script first, or the waits and beeps of earlier runs would still count.
    for (KeyCode k : keys) scripted::Current().keys.push_back(k);
    scripted::PushKeys({key::kEsc});
    s().con.SetPages(3, 3);
    return ViewTextFile(s(), bbs.Host(".scratch/DOC.TXT"), kFinderFg, kFinderBg, 3, 3, 1);
  }
  State& s() { return bbs.s(); }
  // The last wait is the one that takes the closing Esc, so its page shows the result of all the
  // keys a test passed to View.
  const scripted::Snapshot& LastWait() { return scripted::Current().waits.back(); }
  TestBbs bbs;
};

TEST_F(TextViewTest, FirstScreenShowsTextStatusLineAndColors) {
  View("First line\r\n\tTabbed\r\n", {});
  const auto& w = scripted::Current().waits.front();
  EXPECT_EQ(RowText(w.page, 1), Padded("First line"));
  EXPECT_EQ(RowText(w.page, 2), Padded("        Tabbed"));
  // A short member leaves no trace of the loading box.
  EXPECT_EQ(RowText(w.page, 3), std::string(80, ' '));
  EXPECT_EQ(RowText(w.page, 25),
            " [↑↓] [PgUp-PgDn-Home-End] [Esc To Quit] [Tab To Mark/Unmark Line    1 Of    2] ");
  EXPECT_EQ(AttrAt(w.page, 1, 1), 0x1F);
  // Column 80 is checked as well as column 1 because the text colour covers the full width of a
  // line, while row 3, past the end of the text, keeps the default attribute.
  EXPECT_EQ(AttrAt(w.page, 2, 80), 0x1F);
  EXPECT_EQ(AttrAt(w.page, 3, 1), 0x07);
  EXPECT_EQ(AttrAt(w.page, 25, 1), 0x71);
  EXPECT_EQ(AttrAt(w.page, 25, 67), 0x71);
  EXPECT_TRUE(w.cursorVisible);
  EXPECT_EQ(w.cursorRow, 1);
  EXPECT_EQ(w.cursorCol, 1);
}

// Where the view and the cursor stand after a key script.
struct MoveCase {
  const char* name;
  int lines;
  std::vector<KeyCode> keys;
  int current;  // P in the status line
  int row;      // Q: the cursor's row
  int topLine;  // the line shown on row 1
  int beeps;
};

// The second list is appended after the repeated key, so calls can be nested: 24 times Down
// followed by 24 times Up is Repeat(kDown, 24, Repeat(kUp, 24)).
std::vector<KeyCode> Repeat(KeyCode k, int times, std::vector<KeyCode> then = {}) {
  std::vector<KeyCode> keys(times, k);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

TEST_F(TextViewTest, MovingThroughTheText) {
  using namespace key;
  const std::vector<MoveCase> cases = {
      {"short: PgDn does nothing", 10, {kPgDn}, 1, 1, 1, 0},
      {"short: PgUp does nothing", 10, {kDown, kPgUp}, 2, 2, 1, 0},
      {"short: End goes to line 10 on row 10", 10, {kEnd}, 10, 10, 1, 0},
      {"short: Down at the end does nothing", 10, {kEnd, kDown}, 10, 10, 1, 0},
      {"Up at line 1 does nothing", 10, {kUp}, 1, 1, 1, 0},
      {"Home from line 3", 10, {kDown, kDown, kHome}, 1, 1, 1, 0},
      {"other keys beep", 10, {kF1, kEnter, 'x'}, 1, 1, 1, 3},
      {"Down past row 24 scrolls", 60, Repeat(kDown, 24), 25, 24, 2, 0},
      {"and Up back scrolls down", 60, Repeat(kDown, 24, Repeat(kUp, 24)), 1, 1, 1, 0},
      {"PgDn keeps the row", 60, Repeat(kDown, 3, {kPgDn}), 28, 4, 25, 0},
      {"PgDn stops at the last page", 60, Repeat(kDown, 3, {kPgDn, kPgDn}), 40, 4, 37, 0},
      {"PgDn on the last page does nothing", 60, Repeat(kDown, 3, {kPgDn, kPgDn, kPgDn}), 40, 4, 37,
       0},
      {"PgUp moves back a page", 60, Repeat(kDown, 3, {kPgDn, kPgDn, kPgUp}), 16, 4, 13, 0},
      {"PgUp stops at the first page", 60, Repeat(kDown, 3, {kPgDn, kPgDn, kPgUp, kPgUp}), 4, 4, 1,
       0},
      {"End of a long text", 60, {kEnd}, 60, 24, 37, 0},
      {"Home after End", 60, {kEnd, kHome}, 1, 1, 1, 0},
      {"24 lines: End on row 24", 24, {kEnd}, 24, 24, 1, 0},
      {"25 lines: End scrolls one line", 25, {kEnd}, 25, 24, 2, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    View(Numbered(c.lines), c.keys);
    const auto& w = LastWait();
    char status[32];
    // Two numbers of width 4 around " Of " make exactly the 12 characters read from column 67.
    std::snprintf(status, sizeof status, "%4d Of %4d", c.current, c.lines);
    EXPECT_EQ(RowText(w.page, 25, 67, 12), status);
    EXPECT_EQ(w.cursorRow, c.row);
    EXPECT_EQ(w.cursorCol, 1);
    char top[32];
    std::snprintf(top, sizeof top, "Line %04d", c.topLine);
    EXPECT_EQ(RowText(w.page, 1, 1, 9), top);
    // Every row of the view shows the line that belongs to it.
    for (int row = 2; row <= 24 && c.topLine + row - 1 <= c.lines; ++row) {
      std::snprintf(top, sizeof top, "Line %04d", c.topLine + row - 1);
      EXPECT_EQ(RowText(w.page, row, 1, 9), top) << "row " << row;
    }
    EXPECT_EQ(scripted::Current().beeps, c.beeps);
  }
}

TEST_F(TextViewTest, LongMemberLoadsItsFirst800Lines) {
  // End goes to the last loaded line, so the top line is 800 - 24 + 1 = 777, and the status line
  // counts the 800 loaded lines and not the 1000 in the file.
  View(Numbered(1000), {key::kEnd});
  const auto& w = LastWait();
  EXPECT_EQ(RowText(w.page, 25, 67, 12), " 800 Of  800");
  EXPECT_EQ(RowText(w.page, 1, 1, 9), "Line 0777");
  EXPECT_EQ(RowText(w.page, 24, 1, 9), "Line 0800");
  EXPECT_EQ(w.cursorRow, 24);
}

TEST_F(TextViewTest, LoadingCleansAndCutsLines) {
  // CR, LF and CR LF each end a line. Control characters vanish before tabs are expanded: "Bell
  // and tab" is 12 long, so its tab adds 4 blanks to reach 16. After 78 T's the first tab fills up
  // to column 80 and the X is cut off. 0x1A ends the text. "after" is a literal of its own because
  // its first letters would otherwise be read as part of the hex escape.
  const std::string raw = std::string("\fForm feed at the start\r\n") + "Bell\a and\v tab\tstop\n" +
                          "Lone CR\rnext\r\n" + std::string(100, 'W') + "\r\n" +
                          std::string(78, 'T') + "\t\tX\r\n" + "last without end\x1A" + "after";
  bbs.WriteFile("A.TXT", raw);
  const std::vector<std::string> lines = LoadViewerLines(bbs.Host("A.TXT"));
  const std::vector<std::string> expected = {Padded("Form feed at the start"),
                                             Padded("Bell and tab    stop"),
                                             Padded("Lone CR"),
                                             Padded("next"),
                                             std::string(80, 'W'),
                                             std::string(78, 'T') + "  ",
                                             Padded("last without end")};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(LoadViewerLines(bbs.Host("MISSING.TXT")).empty());
}

TEST_F(TextViewTest, MarkedLinesComeBackInFileOrder) {
  // The marks are set in the order 30, 10, 20, so a result in the order of marking would differ
  // from the expected one.
  std::vector<KeyCode> keys = Repeat(key::kDown, 29, {key::kTab});  // line 30
  keys.push_back(key::kHome);
  keys.insert(keys.end(), 9, key::kDown);  // line 10
  keys.push_back(key::kTab);
  keys.insert(keys.end(), 10, key::kDown);  // line 20
  keys.push_back(key::kTab);
  EXPECT_EQ(View(Numbered(40), keys), "Line 0010Line 0020Line 0030");
  EXPECT_FALSE(bbs.Exists(".scratch/DOC.TXT"));
}

TEST_F(TextViewTest, MarkedLineColorsAndUnmarking) {
  // Mark line 2, unmark and remark it, mark line 4; Home redraws the page.
  View(Numbered(6), {key::kDown, key::kTab, key::kTab, key::kTab, key::kDown, key::kDown, key::kTab,
                     key::kHome});
  const auto& w = LastWait();
  const int expected[] = {0x1F, 0x4E, 0x1F, 0x4E, 0x1F, 0x1F};
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(AttrAt(w.page, row, 1), expected[row - 1]) << row;
    EXPECT_EQ(AttrAt(w.page, row, 80), expected[row - 1]) << row;
  }
  // Unmarking shows the line in the text colours again at once.
  const auto& afterUnmark = scripted::Current().waits[3];
  EXPECT_EQ(AttrAt(afterUnmark.page, 2, 1), 0x1F);
  EXPECT_EQ(AttrAt(scripted::Current().waits[2].page, 2, 1), 0x4E);
}

TEST_F(TextViewTest, JoinsWithoutLeadingBlanksOrSeparators) {
  std::string text = View("  The first line ends here   \r\n   continued on the second\r\n",
                          {key::kTab, key::kDown, key::kTab});
  // The blanks after "here" are dropped as well as those before "continued", so the two words meet
  // directly.
  EXPECT_EQ(text, "The first line ends herecontinued on the second");
}

TEST_F(TextViewTest, MarkedLengthLimit) {
  // Seven lines of 70 characters (490), then lines of 6 and 5 characters.
  std::string bytes;
  // Each line is 74 characters long with its blanks but counts as 70 without them; counted in
  // full, seven lines would already make 518.
  for (char c = 'a'; c < 'a' + 7; ++c) bytes += "  " + std::string(70, c) + "  \r\n";
  bytes += "SIXSIX\r\nFIVE5\r\n";
  // Line 1 is marked, unmarked and marked again: its length counts once.
  std::vector<KeyCode> keys = {key::kTab, key::kTab, key::kTab};
  for (int i = 2; i <= 7; ++i) keys.insert(keys.end(), {key::kDown, key::kTab});
  // SIXSIX would bring the total to 490 + 6 = 496 and is refused with a beep. FIVE5 makes exactly
  // 495 and is taken, so a refusal does not stop later, shorter lines from being marked.
  keys.insert(keys.end(), {key::kDown, key::kTab, key::kDown, key::kTab});
  std::string text = View(bytes, keys);
  EXPECT_EQ(scripted::Current().beeps, 1);
  std::string expected;
  for (char c = 'a'; c < 'a' + 7; ++c) expected += std::string(70, c);
  expected += "FIVE5";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), 495u);
  EXPECT_EQ(AttrAt(LastWait().page, 8, 1), 0x1F);  // the refused line stays unmarked
}

TEST_F(TextViewTest, TwentyFirstMarkIsRefused) {
  std::vector<KeyCode> keys;
  for (int i = 1; i <= 21; ++i) keys.insert(keys.end(), {key::kTab, key::kDown});
  std::string text = View(Numbered(25), keys);
  EXPECT_EQ(scripted::Current().beeps, 1);
  // Twenty lines make only 180 characters, far below the length limit, so it is the number of
  // marks that stops the 21st.
  EXPECT_EQ(text.size(), 20u * 9u);
  EXPECT_EQ(text.substr(text.size() - 9), "Line 0020");
}

TEST_F(TextViewTest, EmptyMemberShowsAnEmptyView) {
  std::string text = View("", {key::kEnd, key::kTab, key::kDown, key::kHome});
  EXPECT_EQ(text, "");
  // The one beep comes from Tab; End, Down and Home are silent on an empty text.
  EXPECT_EQ(scripted::Current().beeps, 1);  // nothing to mark
  const auto& w = LastWait();
  EXPECT_EQ(RowText(w.page, 25, 67, 12), "   1 Of    0");
  EXPECT_EQ(w.cursorRow, 1);
  EXPECT_FALSE(bbs.Exists(".scratch/DOC.TXT"));
}

// Moving by one line redraws only the new current line (and scrolls); the
// rest of the page is left as it was. The Alt+D exit lets the test paint a
// marker on the viewer's page between two keys.
TEST_F(TextViewTest, OneLineMovesRedrawOneRow) {
  auto& script = scripted::Current();
  script.shellAction = [this](const std::string&) {
    // Column 80 is blank in these short lines, so a row that is drawn again loses its '#' and a
    // row left alone keeps it.
    for (int row = 1; row <= 24; ++row) s().con.At(3, row, 80).ch = '#';
    return 0;
  };
  View(Numbered(60), {key::kAltD, key::kDown, key::kAltD, key::kEnd, key::kAltD, key::kUp});
  // Waits: 0 start, 1 after Alt+D (same wait again), 2 after Down, ...
  const auto& afterDown = script.waits[2].page;
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(RowText(afterDown, row, 80, 1), row == 2 ? " " : "#") << row;
  const auto& afterEnd = script.waits[4].page;
  // End moves to another page, so all 24 rows are drawn again and no marker is left.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(afterEnd, row, 80, 1), " ") << row;
  // Up within the view redraws the row above only.
  const auto& afterUp = script.waits[6].page;
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(RowText(afterUp, row, 80, 1), row == 23 ? " " : "#") << row;
}

TEST_F(TextViewTest, ScrollingMovesThePaintedPageByOneRow) {
  auto& script = scripted::Current();
  script.shellAction = [this](const std::string&) {
    // A different letter for each row, from B on row 1 to Y on row 24, shows where a row went and
    // not just that it was kept.
    for (int row = 1; row <= 24; ++row) s().con.At(3, row, 80).ch = static_cast<char>('A' + row);
    return 0;
  };
  // Down from row 24 scrolls up; back on row 1, Up scrolls down.
  std::vector<KeyCode> keys = Repeat(key::kDown, 23, {key::kAltD, key::kDown});
  // Twenty-three Downs, Alt+D and one more Down make 25 keys, so wait 25 is the first to show the
  // scrolled page.
  const std::size_t afterScrollUp = keys.size();
  // Goes from row 24 up to row 1 without scrolling, so that the Up after the second painting is
  // the one that scrolls.
  keys.insert(keys.end(), 23, key::kUp);
  keys.insert(keys.end(), {key::kAltD, key::kUp});
  View(Numbered(60), keys);
  auto painted = [](int row) { return std::string(1, static_cast<char>('A' + row)); };
  const auto& up = script.waits[afterScrollUp].page;
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(RowText(up, row, 80, 1), painted(row + 1)) << row;
  EXPECT_EQ(RowText(up, 1, 1, 9), "Line 0002");
  EXPECT_EQ(RowText(up, 24, 1, 9), "Line 0025");
  const auto& down = script.waits.back().page;
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(RowText(down, row, 80, 1), painted(row - 1)) << row;
  EXPECT_EQ(RowText(down, 1, 1, 9), "Line 0001");
  EXPECT_EQ(RowText(down, 1, 80, 1), " ");
  EXPECT_EQ(RowText(down, 25, 67, 4), "   1");
}

}  // namespace
