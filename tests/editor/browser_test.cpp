// The record browser: the form, stepping, deleting, the empty database and leaving.
#include <gtest/gtest.h>

#include "console/state.h"
#include "editor_fixture.h"

namespace {

using namespace key;

// Drives the record browser with scripted keys over a small database and compares the screen, the
// files on disk and the shared state with what is expected. Start writes the areas and records,
// Run plays the keys, and Waits holds one snapshot per wait for a key, so index 0 is the screen
// before the first key. Run is expected to give true where the script stops inside the browser and
// false where its last key leaves it. State set by hand must be in place before Run, because
// entering the browser resets part of it.
const std::vector<TestBbs::Area> kAreas = {
    {"Games for DOS", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
    {"Shareware CD", "C:\\BBS\\CD\\FILES.BBS", "E:\\CD\\", '1'},
};

// Gives its tests three records: an ordinary one, a deleted one in area 0, and an index entry that
// points to the master data of another record.
class BrowserTest : public EditorTest {
 protected:
  void SetUp() override {
    // Area numbers count from 1 in the order of kAreas, and 0 is shown as None. The final 0 of the
    // third entry is its masterRecord, which leads to master record 1, so DISK.ARJ is not the name
    // the browser shows there. Reordering the entries shifts the figures and byte offsets used
    // below.
    Start(kAreas,
          {
              {1, "C:\\FILES\\GAMES\\", "DOOM.ZIP", '+', 1234, {"Doom shareware", "+id software"}},
              {0, "None", "", '-', 77, {"A deleted one"}, -1, true},
              {2, "E:\\CD\\", "DISK.ARJ", '@', 2147483647, {}, 0},
          });
  }
};

TEST_F(BrowserTest, FormShowsTheFirstRecordWithItsArea) {
  EXPECT_TRUE(Run({}));
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 3, 2, 15), "╔╡ Corvantile ╞");
  // Both numbers are right-aligned in ten columns, 51 to 60 and 65 to 74, which is why the digit 1
  // is looked up at 51 + 9.
  EXPECT_EQ(RowText(p, 3, 41, 37), "═╡ Record          1 of          3 ╞╗");
  EXPECT_EQ(AttrAt(p, 3, 51 + 9), kW1High);
  EXPECT_EQ(AttrAt(p, 3, 44), kW1Normal);
  EXPECT_EQ(RowText(p, 4, 3, 70), " Area:" + Pad("Games for DOS", 64));
  EXPECT_EQ(RowText(p, 5, 4, 69), "Path:" + Pad("C:\\FILES\\GAMES\\", 64));
  EXPECT_EQ(RowText(p, 6, 4, 72),
            "Name:DOOM.ZIP                     Avai:+                 Size:      1234");
  EXPECT_EQ(RowText(p, 7, 4, 50), "Desc:" + Pad("Doom shareware", 45));
  EXPECT_EQ(RowText(p, 8, 9, 45), Pad("+id software", 45));
  // The description block is rows 7 to 17, eleven lines of 45 columns from column 9. This record
  // has two lines, and the rest must be drawn as blanks.
  EXPECT_EQ(RowText(p, 17, 9, 45), Pad("", 45));
  EXPECT_EQ(RowText(p, 18, 2, 2), "╚═");
  EXPECT_EQ(RowText(p, 18, 76, 2), "═╝");
  EXPECT_EQ(AttrAt(p, 4, 4), kW1Normal);
  EXPECT_EQ(AttrAt(p, 4, 9), kW1High);
  EXPECT_EQ(AttrAt(p, 6, 43), kW1High);
  EXPECT_EQ(AttrAt(p, 6, 75), kW1High);
  EXPECT_EQ(AttrAt(p, 17, 53), kW1High);
  EXPECT_EQ(RowText(p, 19, 2, 16), "╔╡ Active Keys ╞");
  EXPECT_EQ(RowText(p, 20, 3, 74),
            "          ↑-Prev, ↓-Next, Add, Delete, Edit, Import, Search, Quit.        ");
  // The text starts in column 3 with ten blanks, which puts ↑ in column 13 and its dash in column
  // 14, where the highlight must already have ended.
  EXPECT_EQ(AttrAt(p, 20, 3), kHelpHigh);
  EXPECT_EQ(AttrAt(p, 20, 13), kHelpHigh);
  EXPECT_EQ(AttrAt(p, 20, 14), kHelpNormal);
  EXPECT_EQ(AttrAt(p, 20, 21), kHelpHigh);  // the "↓"
  EXPECT_EQ(AttrAt(p, 20, 29), kHelpHigh);  // the "A"
  EXPECT_EQ(AttrAt(p, 20, 30), kHelpNormal);
  EXPECT_EQ(bbs.s().con.shownPage, 2);
  // Page 3 keeps the empty form without the key window.
  EXPECT_EQ(RowText(bbs.s().con.pages[3], 4, 9, 5), "     ");
  EXPECT_NE(RowText(bbs.s().con.pages[3], 19, 3, 3), "╡ A");
}

TEST_F(BrowserTest, DeletedRecordAndIndexEntryWithoutMasterRecord) {
  EXPECT_TRUE(Run({kDown, kDown}));
  // Two keys give three waits, the first screen and one after each Down. The assertion stops the
  // test before a missing snapshot is indexed.
  ASSERT_EQ(Waits().size(), 3u);
  const Page& deleted = Waits()[1].page;
  EXPECT_EQ(RowText(deleted, 3, 51, 24), "         2 of          3");
  EXPECT_EQ(RowText(deleted, 4, 9, 64), Pad("None", 64));
  EXPECT_EQ(RowText(deleted, 5, 9, 64), Pad("None", 64));
  EXPECT_EQ(RowText(deleted, 6, 9, 12), "Deleted!    ");
  EXPECT_EQ(RowText(deleted, 6, 43, 1), "-");
  // The deletion mark replaces the name, while size, availability and description still come from
  // the record.
  EXPECT_EQ(RowText(deleted, 6, 66, 10), "        77");
  EXPECT_EQ(RowText(deleted, 7, 9, 45), Pad("A deleted one", 45));
  // Index entry 3 has masterRecord 0: it shows master record 1 with area 2.
  const Page& third = Waits()[2].page;
  EXPECT_EQ(RowText(third, 4, 9, 64), Pad("Shareware CD", 64));
  EXPECT_EQ(RowText(third, 6, 9, 12), "DOOM.ZIP    ");
  EXPECT_EQ(RowText(third, 5, 9, 64), Pad("C:\\FILES\\GAMES\\", 64));
  // The state holds the number of the master record, 1, although the form stands on index entry 3.
  EXPECT_EQ(bbs.s().editor.recordNumber, 1);
}

TEST_F(BrowserTest, UpAndDownWrapRound) {
  EXPECT_TRUE(Run({kUp, kDown, kDown, kUp}));
  std::vector<std::string> seen;
  // Column 60 is the last digit of the record number. From 1, Up wraps to 3 and Down wraps back to
  // 1; Down and Up then give 2 and 1.
  for (const auto& w : Waits()) seen.push_back(RowText(w.page, 3, 60, 1));
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "3", "1", "2", "1"}));
  // After every key the memory figures are shown in BarColors.highlight.
  EXPECT_EQ(AttrAt(Waits()[1].page, 25, 65), kBarHigh);
  EXPECT_EQ(AttrAt(Waits()[1].page, 25, 79), kBarHigh);
  EXPECT_EQ(Beeps(), 0);
}

// Home, End, PgUp and PgDn jump without wrapping round and leave the key bar
// as drawn.
class BrowserJumpTest : public EditorTest {};

TEST_F(BrowserJumpTest, HomeEndAndPagesStopAtTheEnds) {
  // With 45 records and steps of 20 the last page is cut short: 1, 21, 41, then 45 instead of 61.
  // PgUp counts from the record reached, so 45 gives 25, and 22 gives 2.
  WriteLargeDatabase(kAreas, 45);
  EXPECT_TRUE(Run({kPgDn, kPgDn, kPgDn, kPgUp, kEnd, kPgDn, kHome, kPgUp, kPgDn, kDown, kPgUp}));
  std::vector<std::string> seen;
  for (const auto& w : Waits()) seen.push_back(RowText(w.page, 3, 51, 10));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"         1", "        21", "        41", "        45",
                                      "        25", "        45", "        45", "         1",
                                      "         1", "        21", "        22", "         2"}));
  EXPECT_EQ(RowText(Waits()[3].page, 6, 9, 12), "F45.ZIP     ");
  for (const auto& w : Waits())
    EXPECT_EQ(RowText(w.page, 20, 3, 74),
              "          ↑-Prev, ↓-Next, Add, Delete, Edit, Import, Search, Quit.        ");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(BrowserTest, OtherKeysBeepAndChangeNothing) {
  EXPECT_TRUE(Run({'x', kF1, kIns, '1'}));
  EXPECT_EQ(Beeps(), 4);
  for (const auto& w : Waits()) EXPECT_EQ(RowText(w.page, 6, 9, 12), "DOOM.ZIP    ");
}

TEST_F(BrowserTest, DeleteMarksBothRecordsAndLeavesEverythingElse) {
  const std::string masterBefore = MasterBytes(), indexBefore = IndexBytes();
  const std::string descriptionBefore = DescriptionBytes();
  EXPECT_TRUE(Run({'d', 'x', 'y'}));
  // The waits are the form, the question, the question again after the refused 'x', and the form
  // after 'y'.
  ASSERT_EQ(Waits().size(), 4u);
  const Page& question = Waits()[1].page;
  EXPECT_EQ(RowText(question, 13, 17, 50), "Are you sure you want to delete this record (Y/n)?");
  EXPECT_EQ(AttrAt(question, 13, 17), kW2Normal);
  EXPECT_EQ(AttrAt(question, 13, 62), kW2High);
  EXPECT_EQ(RowText(question, 10, 15, 2), "╔═");
  EXPECT_EQ(Beeps(), 1);  // the 'x'
  EXPECT_EQ(RowText(Waits()[3].page, 6, 9, 12), "Deleted!    ");
  EXPECT_EQ(RowText(Waits()[3].page, 6, 66, 10), "      1234");

  std::string expectMaster = masterBefore;
  // The name starts at byte 65 of a master record, behind the path in bytes 1 to 64, and at byte 2
  // of an index entry. Record 1 is first in both files, so no record length is added.
  expectMaster.replace(65, 12, DeletedName());
  std::string expectIndex = indexBefore;
  expectIndex.replace(2, 12, DeletedName());
  EXPECT_EQ(MasterBytes(), expectMaster);
  EXPECT_EQ(IndexBytes(), expectIndex);
  EXPECT_EQ(DescriptionBytes(), descriptionBefore);
  EXPECT_TRUE(bbs.s().screens.sortPending);
}

TEST_F(BrowserTest, DeclinedDeleteWritesNothing) {
  const std::string masterBefore = MasterBytes(), indexBefore = IndexBytes();
  // A capital D opens the same question, and 'n' must lead back to the browser, since the 'q'
  // after it leaves.
  EXPECT_FALSE(Run({'D', 'n', 'q'}));
  EXPECT_EQ(MasterBytes(), masterBefore);
  EXPECT_EQ(IndexBytes(), indexBefore);
  EXPECT_FALSE(bbs.s().screens.sortPending);
}

TEST_F(BrowserTest, LeavingClearsPageZeroAndShowsPageTwo) {
  // Plants a character, so that clearing can be told from a page that was blank already.
  bbs.s().con.pages[0][0].ch = 'X';
  EXPECT_FALSE(Run({kEsc}));
  EXPECT_EQ(bbs.s().con.pages[0][0].ch, ' ');
  EXPECT_EQ(bbs.s().con.shownPage, 2);
  EXPECT_EQ(bbs.s().con.workPage, 2);
  EXPECT_EQ(bbs.s().screens.underPage, 2);
}

TEST_F(BrowserTest, EntryClearsTheFlagsOfAnEarlierRun) {
  // Set by hand, because with fresh state the checks after the run could hold even if entry reset
  // nothing.
  bbs.s().screens.sortPending = true;
  bbs.s().editor.changesMade = true;
  bbs.s().editor.globalChangePending = true;
  bbs.s().editor.searchKind = 'N';
  EXPECT_FALSE(Run({'q'}));
  EXPECT_FALSE(bbs.s().screens.sortPending);
  EXPECT_FALSE(bbs.s().editor.changesMade);
  EXPECT_FALSE(bbs.s().editor.globalChangePending);
  EXPECT_EQ(bbs.s().editor.searchKind, 0);
}

TEST_F(EditorTest, EmptyDatabaseShowsBlanksAndRefusesRecordCommands) {
  Start(kAreas, {});
  // Every display offers the import first; N declines it.
  EXPECT_TRUE(Run({'n', 'd', 'n', 'e', 'n', 's', 'n', kDown, 'n', kUp}));
  // The offers come at the start and after D, E, S, Down and Up; the two arrow keys add no beep of
  // their own.
  EXPECT_EQ(Beeps(), 6 + 3);  // six offers, then D, E and S
  EXPECT_EQ(RowText(Waits()[0].page, 15, 23, 38), "Import existing files/FILES.BBS (Y/n)?");
  for (const auto& w : Waits()) {
    EXPECT_EQ(RowText(w.page, 3, 51, 24), "         1 of          0");
    EXPECT_EQ(RowText(w.page, 4, 9, 64), Pad("", 64));
    EXPECT_EQ(RowText(w.page, 6, 9, 12), Pad("", 12));
    EXPECT_EQ(RowText(w.page, 6, 66, 10), Pad("", 10));
  }
  EXPECT_EQ(MasterBytes(), "");
  EXPECT_EQ(IndexBytes(), "");
  EXPECT_EQ(DescriptionBytes(), "");
}

TEST_F(EditorTest, AreaNumbersOutsideTheTableShowABlankArea) {
  // The table has two areas, so 9 lies above it and -1 below it.
  Start(kAreas, {{9, "C:\\X\\", "NINE.ZIP", '+', 1, {}}, {-1, "C:\\Y\\", "MINUS.ZIP", '+', 2, {}}});
  // Down shows the record with -1, E and Enter open its area choice, and Up lands on area 2, the
  // last of the table.
  EXPECT_TRUE(Run({kDown, 'e', kEnter, kUp}));
  EXPECT_EQ(RowText(Waits()[0].page, 4, 9, 64), Pad("", 64));
  EXPECT_EQ(RowText(Waits()[0].page, 6, 9, 12), "NINE.ZIP    ");
  EXPECT_EQ(RowText(Waits()[1].page, 4, 9, 64), Pad("", 64));
  EXPECT_EQ(RowText(Waits()[1].page, 5, 9, 64), Pad("C:\\Y\\", 64));
  // The area choice steps from the damaged number into the table.
  EXPECT_EQ(RowText(LastSeen(), 4, 9, 64), Pad("Shareware CD", 64));
}

TEST_F(EditorTest, OneRecordStepsOntoItself) {
  Start(kAreas, {{1, "C:\\FILES\\GAMES\\", "ONLY.ZIP", '+', 1, {}}});
  // Up and Down both wrap, and with a single record the wrap ends where it began.
  EXPECT_TRUE(Run({kUp, kDown}));
  for (const auto& w : Waits()) EXPECT_EQ(RowText(w.page, 3, 51, 24), "         1 of          1");
}

}  // namespace
