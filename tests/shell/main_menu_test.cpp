// The main screen, the main menu and the start-up cycle through the scripted device.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "console/main_screen.h"
#include "platform/keys.h"
#include "platform/run_resources.h"
#include "shell/startup.h"
#include "support/screen_region.h"
#include "support/test_bbs.h"

namespace {

// Runs the main menu, the start-up cycle, the spinner and the directory lock against a scripted
// device and checks what reaches the screen. A menu test queues keys, runs MainMenu until they run
// out or the program ends, then looks at the pages recorded at the key waits. The fixture writes a
// configuration with one area and starts a cycle first. The start-up and session tests build their
// own TestBbs and call the functions directly.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Area", "C:\\L\\FILES.BBS", "C:\\F\\", '0'}});
    bbs.StartCycle();
  }
  // The row of the highlighted item (attribute 7: Window1Colors.highlight) in a page.
  static int HighlightedItem(const Page& p) {
    // Items 1 to 8 sit on rows 9 to 16, and column 19 is the first one inside the frame. The
    // screen around the menu is 0x07 as well, so a column outside the frame would match at once
    // and give item 1. With no row highlighted the result is 0.
    for (int item = 1; item <= 8; ++item)
      if (AttrAt(p, item + 8, 19) == 0x07) return item;
    return 0;
  }
  TestBbs bbs;
};

TEST_F(MainMenuTest, MainScreenAndMenuLayout) {
  scripted::PushKeys({});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { MainMenu(bbs.s()); }));
  const Page& p = LastSeen();
  ExpectRegion(p, 1, 1, R"(
 12-22-2026  Corvantile v2.10                                          13:05:09






                 ╔╡ Main Menu ╞════════════════════════╗
                 ║ Create/Add To/Edit/View Master File ║
                 ║ Make ALL/ONLINE/OFFLINE/FILES Lists ║
                 ║ Copy/Move File(s) To BBS Directory  ║
                 ║      BBS General Configuration      ║
                 ║       File Area Configuration       ║
                 ║        Re-Create Index File         ║
                 ║        Sort The Master File         ║
                 ║                Quit                 ║
                 ╚═════════════════════════════════════╝







)");
  // The bar's texts and separators; the memory figures between them vary.
  ExpectRegion(p, 25, 1, "  ↑↓-Scroll  ENTER-Select  ESC-Quit  ALT+D-Dos Shell     │");
  EXPECT_EQ(RowText(p, 25, 66, 1), "/");
  EXPECT_EQ(RowText(p, 25, 73, 1), "/");
  // Bars in grey (g) with bright separators and title (B), the menu in its
  // normal pair (n) with item 1 highlighted (h), its shadow (s) over the grey main screen.
  ExpectAttributes(p, 1, 1, "gggggggggggg" + std::string(58, 'B') + "gggggggggg",
                   {{'g', 0x07}, {'B', 0x0F}});
  // The region starts at row 7, column 17, one cell above and left of the frame. The shadow is two
  // columns wide, starts one row below the top edge, and on row 18 begins two columns in from the
  // left edge.
  ExpectAttributes(p, 7, 17, R"(
ggggggggggggggggggggggggggggggggggggggggggg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnggg
gnhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnssg
gggsssssssssssssssssssssssssssssssssssssssg
ggggggggggggggggggggggggggggggggggggggggggg
)",
                   {{'g', 0x07}, {'n', 0x70}, {'h', 0x07}, {'s', 0x08}});
  ExpectAttributes(p, 25, 1, std::string(57, 'g') + "BBggggggBggggggBggggggg",
                   {{'g', 0x07}, {'B', 0x0F}});
  EXPECT_EQ(HighlightedItem(p), 1);
  EXPECT_EQ(bbs.s().con.shownPage, 2);
  EXPECT_EQ(bbs.s().con.pages[1][0].ch, ' ');
}

TEST_F(MainMenuTest, UpAndDownWrapAround) {
  scripted::PushKeys({key::kUp, key::kDown, key::kDown, key::kUp, key::kUp});
  RunUntilKeysRunOut([&] { MainMenu(bbs.s()); });
  const auto& waits = scripted::Current().waits;
  std::vector<int> seen;
  for (const auto& w : waits) seen.push_back(HighlightedItem(w.page));
  // There is a wait before each key and one more that finds the queue empty, so five keys give six
  // pages. Up wraps from 1 to 8 and Down wraps back to 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 8, 1, 2, 1, 8}));
  EXPECT_EQ(scripted::Current().beeps, 0);
}

TEST_F(MainMenuTest, OtherKeysBeepAndChangeNothing) {
  scripted::PushKeys({'x', '1', key::kPgDn, key::kTab, key::kF1});
  RunUntilKeysRunOut([&] { MainMenu(bbs.s()); });
  EXPECT_EQ(scripted::Current().beeps, 5);
  for (const auto& w : scripted::Current().waits) EXPECT_EQ(HighlightedItem(w.page), 1);
}

TEST_F(MainMenuTest, EscAndQuitEndTheProgramOnACleanPage) {
  // Two ways out: ESC at once, or Up, which wraps from item 1 to item 8 (Quit), then ENTER.
  for (std::initializer_list<KeyCode> keys :
       {std::initializer_list<KeyCode>{key::kEsc}, {key::kUp, key::kEnter}}) {
    scripted::Current().keys.clear();
    scripted::PushKeys(keys);
    EXPECT_EQ(RunUntilProgramEnds([&] { MainMenu(bbs.s()); }), 0);
    const Console& con = bbs.s().con;
    EXPECT_EQ(con.shownPage, 0);
    for (const Cell& c : con.pages[0]) ASSERT_EQ(c, (Cell{' ', 7}));
    EXPECT_FALSE(bbs.s().db.masterFile.IsOpen());
    // Ending the program closed the master file, so the next pass needs a new cycle before
    // MainMenu.
    bbs.StartCycle();
  }
}

TEST_F(MainMenuTest, AnItemReturnsToANewCycleWithItemOneCurrent) {
  // Five steps down from item 1 reach item 6, Re-Create Index File. MainMenu then returns instead
  // of ending the program, and the caller starts the next cycle.
  scripted::PushKeys({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter});
  MainMenu(bbs.s());  // item 6 runs and returns
  bbs.StartCycle();
  scripted::PushKeys({});
  RunUntilKeysRunOut([&] { MainMenu(bbs.s()); });
  EXPECT_EQ(HighlightedItem(LastSeen()), 1);
}

TEST_F(MainMenuTest, AltDOpensTheShellAndReturnsToTheSameMenu) {
  scripted::PushKeys({key::kDown, key::kAltD});
  RunUntilKeysRunOut([&] { MainMenu(bbs.s()); });
  const auto& script = scripted::Current();
  EXPECT_EQ(script.shellRuns, 1);
  ASSERT_EQ(script.suspendedText.size(), 2u);
  EXPECT_EQ(script.suspendedText[1], "Type EXIT [ENTER] To Return To The Program.\n");
  ASSERT_EQ(script.waits.size(), 3u);
  // The waits are at item 1, at item 2 after Down, and after the shell. Comparing whole pages
  // shows that the text and the highlight on item 2 both come back.
  EXPECT_EQ(script.waits[2].page, script.waits[1].page);
}

TEST_F(MainMenuTest, ShellThatRemovesTheDirectoryHaltsTheProgram) {
  // The scripted shell returns 0, so the halt comes from the renamed directory and not from a
  // failed shell. The space key queued below answers the Press Any Key box.
  scripted::Current().shellAction = [&](const std::string&) {
    std::filesystem::rename(bbs.Host("CORV"), bbs.Host("GONE"));
    return 0;
  };
  scripted::PushKeys({key::kAltD, ' '});
  EXPECT_EQ(RunUntilProgramEnds([&] { MainMenu(bbs.s()); }), 1);
  const Page& p = LastSeen();
  ExpectRegion(p, 1, 1, R"(
+---------------------------------------------------------------+
│ Error!  Can't Change To Specified Directory!  Program Halted! │
│ ~~~~~~~~~~~~~~~~~~~~~{Press Any Key}~~~~~~~~~~~~~~~~~~~~~~~~~ │
+---------------------------------------------------------------+
)");
  EXPECT_EQ(AttrAt(p, 1, 1), 0x4E);
}

TEST(StartupTest, UnusableDataFileEndsWithAMessageNamingIt) {
  TestBbs bbs;
  bbs.WriteConfig();
  bbs.WriteAreas({});
  bbs.MakeDir("CORV/CORVDATA.BBS");  // a directory cannot be opened as a data file
  scripted::PushKeys({' '});
  EXPECT_EQ(RunUntilProgramEnds([&] { PrepareStartupCycle(bbs.s()); }), 1);
  bool named = false;
  for (int r = 1; r <= 25; ++r)
    named = named || RowText(LastSeen(), r).find("CORVDATA.BBS") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FALSE(bbs.Exists("CORV/CORVDATA.IDX"));  // nothing else touched
}

TEST(StartupTest, SpinnerTurns) {
  TestBbs bbs;
  State& s = bbs.s();
  s.con.SetPages(2, 2);
  std::string seen;
  s.screens.spinnerPhase = 0;
  // Nine steps over four glyphs make two full turns and the first glyph of a third. AdvanceSpinner
  // leaves the cursor at column 1 of the next row, so each step must Locate the same cell again.
  for (int i = 0; i < 9; ++i) {
    s.con.Locate(5, 5);
    AdvanceSpinner(s);
    seen += static_cast<char>(s.con.At(2, 5, 5).ch);
    EXPECT_EQ(s.con.CursorRow(), 6);
    EXPECT_EQ(s.con.CursorCol(), 1);
  }
  EXPECT_EQ(seen, "|/-\\|/-\\|");
}

TEST(StartupTest, SpinnerStepsDoNotEachReachTheTerminal) {
  TestBbs bbs;
  State& s = bbs.s();
  s.con.SetPages(2, 2);
  s.con.lastPresent = std::chrono::steady_clock::now();
  int before = scripted::Current().presents;
  for (int i = 0; i < 10000; ++i) {
    s.con.Locate(5, 5);
    AdvanceSpinner(s);
  }
  // Presenting is paced at about 30 ms, so a fast loop presents a handful of times at most.
  EXPECT_LT(scripted::Current().presents - before, 20);
}

TEST(SessionTest, SecondCopyInTheSameDirectoryIsRefused) {
  TestBbs bbs;
  int first = LockDirectory(bbs.Host("CORV"));
  ASSERT_GE(first, 0);
  // Both calls come from one process, so the lock has to conflict between two descriptors, not
  // just between two processes.
  EXPECT_EQ(LockDirectory(bbs.Host("CORV")), -1);
  // Closing the descriptor gives up the lock, so a holder must keep it open while it uses the
  // directory.
  close(first);
  int again = LockDirectory(bbs.Host("CORV"));
  EXPECT_GE(again, 0);
  close(again);
}

}  // namespace
