/*
 * Drives the lists menu with queued keys on a small temporary BBS, then checks the pages recorded
 * at each key wait and the files left on disk. Configuration, areas and database go to disk first,
 * StartCycle follows, and the keys are queued before the job runs because it reads them as it
 * goes. The number of recorded waits shows whether a window came up or was skipped. One test calls
 * the catalogue list without the menu.
 */
#include "lists/lists_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "jobs/lists/lists_database.h"
#include "lists/area_totals.h"
#include "lists/catalogue_list.h"
#include "lists_fixture.h"

namespace {

using namespace lists_test;

class ListsMenuTest : public ::testing::Test {
 protected:
  // Leaves StartCycle to each test, so that a test can still replace the configuration or the
  // areas. BBS/A is created because the FILES.BBS output stops with a question when its directory
  // does not exist.
  void SetUp() override {
    bbs.WriteConfig(StandardConfig());
    bbs.MakeDir("BBS/A");
    bbs.WriteAreas({{"Area", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '0'}});
    WriteDatabase(bbs, {{1, '+', "A.ZIP", 1500, {"a"}}});
  }
  TestBbs bbs;
};

TEST_F(ListsMenuTest, MenuShowsItsKeysAndRefusesOthers) {
  bbs.StartCycle();
  scripted::PushKeys({'x', '6', key::kEsc});
  // Only the difference is checked, so beeps made before the menu starts do not count.
  int beepsBefore = scripted::Current().beeps;
  RunListsMenu(bbs.s());
  const auto& waits = scripted::Current().waits;
  ASSERT_EQ(waits.size(), 3u);  // the refused keys do not leave the menu
  const Page& menu = waits[0].page;
  EXPECT_EQ(RowText(menu, 10, 10, 36), "╔" + Rep("═", 34) + "╗");
  // The frame is 36 columns wide from column 10; past the border and one blank on each side, the
  // text is 32 columns from column 12.
  EXPECT_EQ(RowText(menu, 11, 12, 32), " {1}All Files List {2}Files.Bbs ");
  EXPECT_EQ(RowText(menu, 12, 12, 32), "{3}On-Line List {4}Off-Line List");
  EXPECT_EQ(RowText(menu, 13, 12, 32), "{5}Make All Lists  {ESC} To Exit");
  EXPECT_EQ(AttrAt(menu, 12, 12), 0x70);  // Window2Colors.normal
  EXPECT_FALSE(waits[0].cursorVisible);
  // Two beeps drawing the totals and the menu, one per refused key.
  EXPECT_EQ(scripted::Current().beeps - beepsBefore, 4);
  EXPECT_FALSE(bbs.Exists("CORV/ALLFILES.TXT"));
  EXPECT_FALSE(bbs.Exists("BBS/A/FILES.BBS"));
}

TEST_F(ListsMenuTest, FiveWritesAllFourOutputsInOrder) {
  bbs.StartCycle();
  scripted::PushKeys({'5', key::kEsc});
  RunListsMenu(bbs.s());
  EXPECT_TRUE(bbs.Exists("CORV/ALLFILES.TXT"));
  EXPECT_TRUE(bbs.Exists("BBS/A/FILES.BBS"));
  EXPECT_TRUE(bbs.Exists("CORV/ONLINE.TXT"));
  EXPECT_TRUE(bbs.Exists("CORV/OFFLINE.TXT"));
  // No output stops for a key here: the list names are set, the directory exists and the area's
  // last field is '0'.
  EXPECT_EQ(scripted::Current().waits.size(), 2u);  // the menu before and after
}

TEST_F(ListsMenuTest, FiveVisitsTheOutputsInTheirOrder) {
  // Every output stops for a key: the lists for their error windows (no
  // names), FILES.BBS for its directory question.
  auto items = StandardConfig();
  // Items 3 to 5 are the file names of the all-files, on-line and off-line lists.
  items[3] = items[4] = items[5] = "";
  bbs.WriteConfig(items);
  bbs.WriteAreas({{"Area", "C:\\NOWHERE\\FILES.BBS", "C:\\FILES\\A\\", '0'}});
  bbs.StartCycle();
  // One key for each expected wait: 5 at the menu, a blank for the all-files window, Esc for the
  // directory question, a blank each for the on-line and off-line windows, and Esc to leave the
  // menu.
  scripted::PushKeys({'5', ' ', key::kEsc, ' ', ' ', key::kEsc});
  RunListsMenu(bbs.s());
  std::vector<std::string> seen;
  for (const auto& w : scripted::Current().waits) {
    std::string row10 = RowText(w.page, 10);
    if (RowText(w.page, 11, 12, 32) == " {1}All Files List {2}Files.Bbs ")
      seen.push_back("menu");
    else if (RowText(w.page, 18, 37, 32) == "  Sub-Directory Does Not Exist  ")
      seen.push_back("FILES.BBS");
    else if (row10.find("all-files list") != std::string::npos)
      seen.push_back("all");
    else if (row10.find("on-line list") != std::string::npos)
      seen.push_back("on-line");
    else if (row10.find("off-line list") != std::string::npos)
      seen.push_back("off-line");
    else
      seen.push_back("?");
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"menu", "all", "FILES.BBS", "on-line", "off-line", "menu"}));
}

// A master file missing while its index is there, or an index entry past
// the end of the master file: a window tells why, and the menu never comes
// up, so nothing is written from the damage.
TEST_F(ListsMenuTest, BrokenDatabaseIsShownAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(TestBbs&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"master file removed", [](TestBbs& b) { std::remove(b.Host("CORV/CORVDATA.BBS").c_str()); },
       "CORVDATA.BBS is missing."},
      {"entry past the end",
       [](TestBbs& b) {
         std::string index = b.ReadFile("CORV/CORVDATA.IDX");
         // The record number follows 2 bytes of area and 12 of name, so byte 14 is its low byte;
         // the entry held 1, and the higher bytes stay 0.
         index[14] = 9;  // record 9 of a one-record master file
         b.WriteFile("CORV/CORVDATA.IDX", index);
       },
       "CORVDATA.IDX entry 1 points at record 9, outside CORVDATA.BBS."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new BBS for each case keeps the damage of one from reaching the next.
    TestBbs broken;
    broken.WriteConfig(StandardConfig());
    broken.MakeDir("BBS/A");
    broken.WriteAreas({{"Area", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '0'}});
    WriteDatabase(broken, {{1, '+', "A.ZIP", 1500, {"a"}}});
    broken.StartCycle();
    // Done after the start-up cycle, so that start-up sees intact files and the menu is the first
    // to meet the damage.
    c.damage(broken);
    // Only the blank should be used, to close the window. If the menu did come up, the 5 would
    // write the lists and the checks below would fail.
    scripted::PushKeys({' ', '5', key::kEsc});
    RunListsMenu(broken.s());
    EXPECT_TRUE(SawText(c.problem));
    EXPECT_TRUE(SawText("No list is written: run corvantile check --repair."));
    EXPECT_FALSE(SawText("{5}Make All Lists  {ESC} To Exit"));
    EXPECT_EQ(scripted::Current().waits.size(), 1u);
    EXPECT_FALSE(broken.Exists("CORV/ALLFILES.TXT"));
    EXPECT_FALSE(broken.Exists("BBS/A/FILES.BBS"));
  }
}

TEST_F(ListsMenuTest, CatalogueListWindowThenTheMenuAgain) {
  // With '1' in the last field the on-line list asks a question first, which adds a wait between
  // the two menus.
  bbs.WriteAreas({{"Area", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '1'}});
  bbs.StartCycle();
  scripted::PushKeys({'3', 'y', key::kEsc});
  RunListsMenu(bbs.s());
  const auto& waits = scripted::Current().waits;
  ASSERT_EQ(waits.size(), 3u);
  const Page& question = waits[1].page;
  EXPECT_EQ(RowText(question, 10, 7, 68), "┌" + Rep("─", 66) + "┐");
  // After the list the menu is drawn again on a fresh page.
  EXPECT_EQ(RowText(waits[2].page, 12, 10, 36), "║ {3}On-Line List {4}Off-Line List ║");
  EXPECT_EQ(RowText(bbs.s().con.pages[3], 11, 12, 1), "√");
}

TEST_F(ListsMenuTest, CatalogueListShowsItsProgressMessage) {
  bbs.WriteAreas({{"Area", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '1'}});
  bbs.StartCycle();
  State& s = bbs.s();
  // RunListsMenu is bypassed, so the database and the area totals must be prepared here before the
  // list is made.
  ASSERT_FALSE(LoadListsDatabase(s.db, s.lists.db));
  ComputeAreaTotals(s);
  scripted::PushKeys({'y'});
  MakeCatalogueList(s, ListKind::onLine);
  // With no menu redrawn afterwards, the message is still on the page when the list returns.
  const Page& page = s.con.pages[0];
  EXPECT_EQ(s.con.shownPage, 0);
  EXPECT_EQ(RowText(page, 12, 9, 65),
            "            -----> Creating On-Line Files List <-----            ");
  EXPECT_EQ(AttrAt(page, 12, 9), 0x70);   // Window2Colors.normal
  // The text starts at column 9 with 12 blanks and a 7-column arrow, so the 27 highlighted letters
  // fill columns 28 to 54 and column 55 is normal again.
  EXPECT_EQ(AttrAt(page, 12, 28), 0x07);  // Window2Colors.highlight
  EXPECT_EQ(AttrAt(page, 12, 55), 0x70);
  EXPECT_TRUE(bbs.Exists("CORV/ONLINE.TXT"));
}

}  // namespace
