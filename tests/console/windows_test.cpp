// Windows, shadows, page copies, scrolling and the console's printing rules.
#include "console/windows.h"

#include <gtest/gtest.h>

#include "console/editing_help.h"
#include "platform/cp437.h"
#include "support/screen_region.h"
#include "support/test_bbs.h"

namespace {

// Every cell gets a visible character, so a test can tell cells the window blanked from cells that
// kept the character beneath them.
void Fill(Console& con, int page, std::uint8_t attr) {
  for (Cell& c : con.pages[page]) c = Cell{'x', attr};
}

TEST(DrawWindowTest, FramesAndInterior) {
  // The window at rows 5-8, columns 10-15, in the copied page of x's; the
  // shadow leaves the characters readable.
  struct Case {
    FrameStyle style;
    const char* picture;
  } cases[] = {{FrameStyle::none, R"(
xxxxxxxxx
x      xx
x      xx
x      xx
x      xx
xxxxxxxxx
)"},
               {FrameStyle::singleLine, R"(
xxxxxxxxx
x┌────┐xx
x│    │xx
x│    │xx
x└────┘xx
xxxxxxxxx
)"},
               {FrameStyle::doubleLine, R"(
xxxxxxxxx
x╔════╗xx
x║    ║xx
x║    ║xx
x╚════╝xx
xxxxxxxxx
)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Console con;
    Fill(con, 1, 7);
    // The numbers are row 5, column 10, width 6, height 4, foreground 0 and background 7, followed
    // by the style, the page drawn on (2) and the page copied from and shown (1).
    DrawWindow(con, 5, 10, 6, 4, 0, 7, c.style, 2, 1);
    const Page& p = con.pages[2];
    ExpectRegion(p, 4, 9, c.picture);
    // Foreground 0 on background 7 is 0 + 16 * 7 = 0x70.
    EXPECT_EQ(AttrAt(p, 6, 11), 0x70);
    EXPECT_EQ(con.workPage, 2);
    EXPECT_EQ(con.shownPage, 1);
    EXPECT_EQ(con.fg, 0);
    EXPECT_EQ(con.bg, 7);
    EXPECT_EQ(con.pages[1][0].ch, 'x');  // the shown page is untouched
  }
}

TEST(DrawWindowTest, ShadowDependsOnTheCoveredAttribute) {
  struct Case {
    // The intensity bit alone does not decide the shadow: 25 is 0x19 and has it set just like
    // 0x1F, yet the first gives 0 and the second gives 8. The two differ only in the low
    // foreground bits.
    std::uint8_t under, shadow;
  } cases[] = {{25, 0}, {0, 0}, {7, 8}, {0x1F, 8}, {0x4E, 8}};
  for (const Case& c : cases) {
    Console con;
    Fill(con, 1, c.under);
    DrawWindow(con, 5, 10, 6, 4, 0, 7, FrameStyle::doubleLine, 2, 1);
    const Page& p = con.pages[2];
    SCOPED_TRACE(c.under);
    // The window (w) at rows 5-8, columns 10-15; its shadow (s) two columns
    // wide on the right, one row below, starting one row down and two columns in.
    ExpectAttributes(p, 4, 9, R"(
uuuuuuuuuu
uwwwwwwuuu
uwwwwwwssu
uwwwwwwssu
uwwwwwwssu
uuussssssu
uuuuuuuuuu
)",
                     {{'u', c.under}, {'w', 0x70}, {'s', c.shadow}});
    EXPECT_EQ(RowText(p, 9, 12, 6), "xxxxxx");  // characters stay readable
  }
}

TEST(DrawWindowTest, WindowOnTheShownPageItself) {
  Console con;
  Fill(con, 3, 7);
  // Source and target are the same page here. The window covers rows 18 to 24 and columns 2 to 77,
  // so its shadow on row 25 runs from column 4 to column 79 and leaves column 80 alone.
  DrawWindow(con, 18, 2, 76, 7, 0, 7, FrameStyle::doubleLine, 3, 3);
  EXPECT_EQ(RowText(con.pages[3], 18, 2, 2), "╔═");
  EXPECT_EQ(AttrAt(con.pages[3], 25, 4), 8);
  EXPECT_EQ(AttrAt(con.pages[3], 25, 79), 8);
  EXPECT_EQ(AttrAt(con.pages[3], 25, 80), 7);
}

TEST(CellRoutinesTest, AttributesAndScrolling) {
  EXPECT_EQ(MakeAttribute(8, 0), 8);
  EXPECT_EQ(MakeAttribute(15, 1), 31);
  Console con;
  Fill(con, 0, 0x1E);
  // The four numbers are corners, not a size as in DrawWindow: rows 2 to 4 and columns 3 to 5.
  // Column 6 therefore keeps 0x1E.
  SetCellAttributes(con, 2, 3, 4, 5, 0x1F, 0);
  EXPECT_EQ(AttrAt(con.pages[0], 2, 3), 0x18);  // the low foreground bits are cleared
  EXPECT_EQ(AttrAt(con.pages[0], 4, 6), 0x1E);
  // Rows 13 to 22 are marked A to J in column 2, so each row can be recognised after it moves.
  for (int r = 13; r <= 22; ++r) con.At(0, r, 2).ch = static_cast<std::uint8_t>('A' + r - 13);
  ScrollUp(con, 13, 2, 22, 6, 1);
  EXPECT_EQ(con.At(0, 13, 2).ch, 'B');
  EXPECT_EQ(con.At(0, 22, 2).ch, ' ');
  EXPECT_EQ(con.At(0, 22, 7).ch, 'x');  // outside the rectangle
  // Scrolling down does not undo the scroll up: B returns to row 14, but A was pushed out of the
  // rectangle and row 13 comes in blank.
  ScrollDown(con, 13, 2, 22, 6, 1);
  EXPECT_EQ(con.At(0, 13, 2).ch, ' ');
  EXPECT_EQ(con.At(0, 14, 2).ch, 'B');
  // A count of 0 blanks the rectangle instead of leaving it as it is.
  ScrollUp(con, 13, 2, 22, 6, 0);
  EXPECT_EQ(con.At(0, 17, 4).ch, ' ');
}

TEST(ConsoleTest, PrintingWrapsAndScrollsAndStaysAtTheLastColumn) {
  Console con;
  con.SetPages(0, 0);
  con.ClearPage();
  con.Locate(1, 79);
  con.Print("abc");
  EXPECT_EQ(RowText(con.pages[0], 1, 79, 2), "ab");
  EXPECT_EQ(RowText(con.pages[0], 2, 1, 1), "c");
  con.Locate(25, 75);
  // Six characters from column 75 end exactly at column 80. The scroll is put off until another
  // character arrives; otherwise filling the bottom row would push the top row off the page.
  con.Print("123456");  // fills row 25 to column 80 without scrolling
  EXPECT_EQ(RowText(con.pages[0], 25, 75, 6), "123456");
  EXPECT_EQ(RowText(con.pages[0], 1, 79, 2), "ab");
  con.Print("Z");  // the next character scrolls the page
  EXPECT_EQ(RowText(con.pages[0], 24, 75, 6), "123456");
  EXPECT_EQ(RowText(con.pages[0], 25, 1, 1), "Z");
}

TEST(ConsoleTest, BlinkingForegroundSetsTheBlinkBit) {
  Console con;
  // Foreground 30 is 16 + 14: the 16 becomes the blink bit 0x80, while 14 on background 4 gives
  // 0x4E, together 0xCE.
  con.SetColors(16 + 14, 4);
  EXPECT_EQ(con.CurrentAttribute(), 0x80 | 0x4E);
}

TEST(EditingHelpTest, DrawsTheFixedWindowTwiceAlike) {
  TestBbs bbs;
  State& s = bbs.s();
  ShowEditingHelp(s);
  // The page is copied by value, because a reference would compare it with itself after the second
  // call. Comparing whole pages also covers the shadow, which must not change when the window is
  // drawn over an earlier one.
  Page first = s.con.pages[3];
  ShowEditingHelp(s);
  EXPECT_EQ(first, s.con.pages[3]);
  ExpectRegion(first, 18, 2, R"(
╔╡ Editing Commands ╞══════════════════════════════════════════════════════╗
║ INS(Insert), DEL(Delete), ENTER(Enter changes), END(Move cursor to end), ║
║ HOME(Move cursor to beginning), BKSPC(Move text RT of cursor one to LT), ║
║     ESC(Abandon changes), CTL-END(Delete from cursor to end of line),    ║
║             CTL-HOME(Delete from cursor to beginning of line),           ║
║ CTL-►(Beginning of next word right), CTL-◄(Beginning of next word left). ║
╚══════════════════════════════════════════════════════════════════════════╝
)");
  // Key names in the highlight pair (k: 7 on 0), explanations in the normal pair (n: 0 on 7).
  ExpectAttributes(first, 18, 2, R"(
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnkkknnnnnnnnnnkkknnnnnnnnnnkkkkknnnnnnnnnnnnnnnnnkkknnnnnnnnnnnnnnnnnnnnnnn
nnkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnnnnnkkknnnnnnnnnnnnnnnnnnnkkkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnkkkkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnkkkkknnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
)",
                   {{'k', 0x07}, {'n', 0x70}});
  EXPECT_EQ(s.con.workPage, 3);
  EXPECT_EQ(s.con.shownPage, 3);
}

struct WrapCase {
  std::string text;
  std::size_t width;
  std::vector<std::string> lines;
};

TEST(WrapAtBlanksTest, BreaksAtBlanksAndShortensOnlyWordsThatCannotFit) {
  // The quoted path is 67 characters long: it fits a line of 72 with " No" behind it, but cannot
  // fit a line of 20 even alone. In that last case it is shortened to exactly 20 instead of being
  // split.
  const std::string path = "\"" + std::string(64, 'M') + "\".";
  const WrapCase cases[] = {
      {"fits as it is  ", 15, {"fits as it is  "}},
      {"", 10, {""}},
      {"Corvantile needs a terminal of at least 80 x 25; please enlarge it.",
       60,
       {"Corvantile needs a terminal of at least 80 x 25; please", "enlarge it."}},
      // The blanks inside a line stay, those at a break go.
      {"Error!  A program error.  Again here", 16, {"Error!  A", "program error.", "Again here"}},
      {" The file C:\\BBS\\FILECFG.PRO does not exist",
       30,
       {" The file C:\\BBS\\FILECFG.PRO", "does not exist"}},
      {path + " No FILES.BBS was written for it.",
       72,
       {path + " No", "FILES.BBS was written for it."}},
      {"see " + path, 20, {"see", "\"MMMMMMMM...MMMMMM\"."}},
  };
  // Empty text still gives one empty line, and text that already fits keeps its trailing blanks.
  // The inner loop checks the width separately, so a wrong expected line in the table cannot hide
  // one that is too long.
  for (const WrapCase& c : cases) {
    EXPECT_EQ(WrapAtBlanks(c.text, c.width), c.lines) << c.text;
    for (const std::string& line : WrapAtBlanks(c.text, c.width))
      EXPECT_LE(line.size(), c.width) << c.text;
  }
}

// With a width of 20 the three dots leave 17 characters, 9 from the front and 8 from the back. A
// width of 3 has no room for text beside the dots, so the first three characters are returned.
TEST(ShortenInsideTest, KeepsBothEnds) {
  EXPECT_EQ(ShortenInside("C:\\BBS\\FILECFG.PRO", 20), "C:\\BBS\\FILECFG.PRO");
  EXPECT_EQ(ShortenInside("C:\\VERY\\LONG\\DIRECTORY\\FILECFG.PRO", 20), "C:\\VERY\\L...ECFG.PRO");
  EXPECT_EQ(ShortenInside("ABCDEFGHIJ", 3), "ABC");
}

}  // namespace
