/*
 * Checks the file listings written for each area, byte for byte, and the windows the user meets on
 * the way. A test lays out directories, areas and records in a test BBS, then drives the lists
 * menu with scripted keys; afterwards it reads the listings back and inspects the page recorded at
 * each key wait. The keys must match the waits exactly, since a question or an error window takes
 * the next key in the queue. Expected listings are built from a common header followed by the
 * area's file lines.
 */
#include "lists/files_bbs.h"

#include <gtest/gtest.h>

#include "jobs/lists/lists_database.h"
#include "lists/area_totals.h"
#include "lists/lists_menu.h"
#include "lists_fixture.h"

namespace {

using namespace lists_test;

class FilesBbsTest : public ::testing::Test {
 protected:
  // The configuration is the same for every test; areas and records are left to the test and must
  // be written before WriteListings.
  void SetUp() override { bbs.WriteConfig(StandardConfig()); }
  // Runs the lists function: "2", the keys, then Esc to leave the menu.
  void WriteListings(std::initializer_list<KeyCode> keys = {}) {
    // The cycle starts only now, after the test has written its files, and before any key is
    // queued.
    bbs.StartCycle();
    scripted::PushKeys({'2'});
    scripted::PushKeys(keys);
    // This Esc is for the menu that returns after the listings. Keys for questions and errors go
    // before it; one too few there and a window would take this Esc instead.
    scripted::PushKeys({key::kEsc});
    RunListsMenu(bbs.s());
  }
  // The screens the user saw at each key wait, by a text of row 18 or 11.
  std::vector<std::string> SeenWindows() {
    std::vector<std::string> seen;
    for (const auto& w : scripted::Current().waits) {
      // Row 18 is looked at before row 11, so a question or failure window is recognised even if
      // the menu's text still stands above it.
      if (RowText(w.page, 18, 37, 32) == "  Sub-Directory Does Not Exist  ")
        seen.push_back("question");
      else if (RowText(w.page, 18, 37, 32) == " ERROR Attempting To Create The ")
        seen.push_back("failure");
      else if (RowText(w.page, 11, 12, 32) == " {1}All Files List {2}Files.Bbs ")
        seen.push_back("menu");
      else
        seen.push_back("other");
    }
    return seen;
  }

  TestBbs bbs;
};

// The ten lines at the head of each listing, with the counts as text. Descriptions are padded to
// 64 columns, file counts right-aligned in 4 and Kbytes in 10, which keeps every line of the lower
// box 78 columns wide after its semicolon. The date is fixed, so the test BBS must run on that
// day.
std::vector<std::string> Header(const std::string& description, const std::string& onFiles,
                                const std::string& onKb, const std::string& offFiles,
                                const std::string& offKb) {
  return {";" + Sp(6) + "┌" + Rep("─", 65) + "┐",
          ";" + Sp(6) + "░ " + Left("The Test BBS", 30) + " - " + Right("Joe Sysop", 30) + " ░",
          ";" + Sp(6) + "└" + Rep("─", 2) + Rep("▄", 61) + Rep("─", 2) + "┘",
          ";╒" + Rep("═", 76) + "╕",
          ";│   Area: " + Left(description, 64) + "   │",
          ";╞" + Rep("═", 49) + "╤" + Rep("═", 26) + "╡",
          ";│ Files On  Line In Area: " + Right(onFiles, 4) + " Kbytes: " + Right(onKb, 10) + " │" +
              Sp(26) + "│",
          ";│ Files Off Line In Area: " + Right(offFiles, 4) + " Kbytes: " + Right(offKb, 10) +
              " │ List Created On 12-22-26 │",
          ";╘" + Rep("═", 49) + "╧" + Rep("═", 26) + "╛",
          ";"};
}

// Takes the header by value, so appending the file lines changes only this copy.
std::vector<std::string> With(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(FilesBbsTest, ListingsOfTwoAreasAreExact) {
  // Both directories have to exist beforehand, or the question about a missing one would take the
  // closing Esc.
  bbs.MakeDir("BBS/UTIL");
  bbs.MakeDir("BBS/GAMES");
  bbs.WriteAreas({{"Utilities", "C:\\BBS\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'},
                  {"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
  WriteDatabase(bbs,
                {{1,
                  '+',
                  "PKZ204G.EXE",
                  202574,
                  {"PKZIP compression utility v2.04g", "+Registered version", "", "|Third line"}},
                 {2, '-', "ABCDEFGH.ZIP", 12345678, {"Twelve-character name"}},
                 {1, '@', "A", 1500, {"One-character name", "", ";comment kept"}}});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/UTIL/FILES.BBS"),
            FileOf(With(
                Header("Utilities", "1", "203", "1", "2"),
                {"PKZ204G.EXE  " + Left("PKZIP compression utility v2.04g", 45),
                 Left("+Registered version", 45), Left("|Third line", 45),
                 "A" + Sp(11) + " " + Left("One-character name", 45), Left(";comment kept", 45)})));
  // The name takes all 12 columns and still keeps its blank. 12345678 bytes round to 12346 Kbytes.
  EXPECT_EQ(bbs.ReadFile("BBS/GAMES/FILES.BBS"),
            FileOf(With(Header("Games", "0", "0", "1", "12346"),
                        {"ABCDEFGH.ZIP " + Left("Twelve-character name", 45)})));
  // There was no earlier listing, so no backup may appear.
  EXPECT_FALSE(bbs.Exists("BBS/UTIL/FILES.BAK"));
}

TEST_F(FilesBbsTest, DeletedRecordsAreLeftOutOfListingAndTotals) {
  bbs.MakeDir("BBS/UTIL");
  bbs.WriteAreas({{"Utilities", "C:\\BBS\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
  // The second name begins with the deleted mark. Counted by mistake, it would show as 1 file and
  // 7 Kbytes off-line and add two lines to the listing.
  WriteDatabase(bbs, {{1, '+', "KEEP.ZIP", 1500, {"Kept"}},
                      {1, '-', "\xFE", 7000, {"Deleted off-line", "+second line"}}});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/UTIL/FILES.BBS"), FileOf(With(Header("Utilities", "1", "2", "0", "0"),
                                                            {"KEEP.ZIP     " + Left("Kept", 45)})));
}

TEST_F(FilesBbsTest, AreaWithoutFilesGetsTheHeaderOnly) {
  bbs.WriteAreas({{"Nothing", "C:\\BBS\\LIST.TXT", "C:\\FILES\\N\\", '0'}});
  // Area 0 is no area, so this record must not turn up in the listing of area 1.
  WriteDatabase(bbs, {{0, '+', "NOAREA.ZIP", 10, {"no area"}}});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/LIST.TXT"), FileOf(Header("Nothing", "0", "0", "0", "0")));
}

TEST_F(FilesBbsTest, PreviousListingBecomesFilesBak) {
  bbs.MakeDir("BBS/A");
  bbs.WriteFile("BBS/A/FILES.BBS", "previous listing\r\n");
  // With a backup already in place, the rename must replace it instead of failing.
  bbs.WriteFile("BBS/A/FILES.BAK", "older backup\r\n");
  bbs.WriteAreas({{"Area", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '0'}});
  WriteDatabase(bbs, {});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/A/FILES.BAK"), "previous listing\r\n");
  EXPECT_EQ(bbs.ReadFile("BBS/A/FILES.BBS"), FileOf(Header("Area", "0", "0", "0", "0")));
}

TEST_F(FilesBbsTest, SecondAreaInTheSameDirectoryTurnsTheFirstIntoTheBackup) {
  bbs.MakeDir("BBS/SHARED");
  // Both areas name the same file. They are written in order, so the second finds the first's
  // fresh listing and treats it as the previous one.
  bbs.WriteAreas({{"First", "C:\\BBS\\SHARED\\FILES.BBS", "C:\\FILES\\1\\", '0'},
                  {"Second", "C:\\BBS\\SHARED\\FILES.BBS", "C:\\FILES\\2\\", '0'}});
  WriteDatabase(bbs, {});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/SHARED/FILES.BAK"), FileOf(Header("First", "0", "0", "0", "0")));
  EXPECT_EQ(bbs.ReadFile("BBS/SHARED/FILES.BBS"), FileOf(Header("Second", "0", "0", "0", "0")));
}

TEST_F(FilesBbsTest, ListingNamedFilesBakIsWrittenWithoutBackup) {
  bbs.MakeDir("BBS/B");
  bbs.WriteFile("BBS/B/FILES.BAK", "old\r\n");
  // The lower-case spelling matters: the name must be recognised as the backup's own in any case,
  // and the existing upper-case file is the one rewritten.
  bbs.WriteAreas({{"Odd", "C:\\BBS\\B\\files.bak", "C:\\FILES\\B\\", '0'}});
  WriteDatabase(bbs, {});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("BBS/B/FILES.BAK"), FileOf(Header("Odd", "0", "0", "0", "0")));
}

TEST_F(FilesBbsTest, CdRomAreaWithListingOnTheCdIsSkippedSilently) {
  bbs.MakeDir("CD");
  bbs.MakeDir("BBS/CDLIST");
  // Both areas are marked as CD-ROM and both paths are on drive C:, so neither the mark nor the
  // drive letter decides. Only the first listing lies in the area's own file directory, and that
  // one is skipped.
  bbs.WriteAreas({{"On the CD", "C:\\CD\\FILES.BBS", "C:\\CD\\", '1'},
                  {"CD, listed on disk", "C:\\BBS\\CDLIST\\FILES.BBS", "C:\\CD\\", '1'}});
  WriteDatabase(bbs, {{1, '@', "CD.ZIP", 1, {"on cd"}}});
  WriteListings();
  EXPECT_FALSE(bbs.Exists("CD/FILES.BBS"));
  EXPECT_TRUE(bbs.Exists("BBS/CDLIST/FILES.BBS"));
  // The menu at the start and again at the end are the only waits, so neither a question nor an
  // error came up.
  EXPECT_EQ(SeenWindows(), (std::vector<std::string>{"menu", "menu"}));
}

TEST_F(FilesBbsTest, ListingAtTheDriveRootAsksNothing) {
  // The root is a directory that is there already, unlike a path with no directory at all, which
  // is an error.
  bbs.WriteAreas({{"Root", "C:\\FILES.BBS", "C:\\FILES\\R\\", '0'}});
  WriteDatabase(bbs, {});
  WriteListings();
  EXPECT_EQ(bbs.ReadFile("FILES.BBS"), FileOf(Header("Root", "0", "0", "0", "0")));
  EXPECT_EQ(SeenWindows(), (std::vector<std::string>{"menu", "menu"}));
}

TEST_F(FilesBbsTest, MissingDirectoryChainIsCreatedOnC) {
  bbs.WriteAreas({{"Deep", "C:\\NEW\\AREA1\\FILES.BBS", "C:\\FILES\\D\\", '0'}});
  WriteDatabase(bbs, {});
  // The x is no answer, so the question waits a second time; the c then creates both missing
  // levels, NEW and AREA1.
  WriteListings({'x', 'c'});
  EXPECT_EQ(SeenWindows(), (std::vector<std::string>{"menu", "question", "question", "menu"}));
  const Page& question = scripted::Current().waits[1].page;
  EXPECT_EQ(RowText(question, 19, 37, 32), "   {C}reate the Sub-Directory   ");
  EXPECT_EQ(RowText(question, 20, 37, 32), "        or {ESC} To Skip        ");
  EXPECT_EQ(RowText(question, 17, 35, 2), "┌─");
  EXPECT_EQ(AttrAt(question, 18, 37), 0x70);  // ErrorWindowColors.normal, 0 on 7
  EXPECT_EQ(bbs.ReadFile("NEW/AREA1/FILES.BBS"), FileOf(Header("Deep", "0", "0", "0", "0")));
}

TEST_F(FilesBbsTest, EscAtTheQuestionSkipsOnlyThatArea) {
  bbs.MakeDir("BBS/OK");
  bbs.WriteAreas({{"Skipped", "C:\\MISSING\\FILES.BBS", "C:\\FILES\\S\\", '0'},
                  {"Written", "C:\\BBS\\OK\\FILES.BBS", "C:\\FILES\\W\\", '0'}});
  WriteDatabase(bbs, {});
  // This Esc answers the question; the one WriteListings adds leaves the menu.
  WriteListings({key::kEsc});
  EXPECT_FALSE(bbs.Exists("MISSING"));
  EXPECT_TRUE(bbs.Exists("BBS/OK/FILES.BBS"));
  EXPECT_EQ(SeenWindows(), (std::vector<std::string>{"menu", "question", "menu"}));
}

TEST_F(FilesBbsTest, DirectoryThatCannotBeCreatedEndsTheListsFunction) {
  bbs.MakeDir("BBS/LATER");
  bbs.WriteFile("BBS/LATER/FILES.BBS", "kept\r\n");
  // Drive D: does not exist, so its directory cannot be made.
  bbs.WriteAreas({{"Unreachable", "D:\\BBS\\FILES.BBS", "C:\\FILES\\U\\", '0'},
                  {"Later", "C:\\BBS\\LATER\\FILES.BBS", "C:\\FILES\\L\\", '0'}});
  WriteDatabase(bbs, {});
  bbs.StartCycle();
  // The 2 starts the listings, c asks for the directory and the blank dismisses the failure. The 1
  // must stay unread: a menu that came back would take it.
  scripted::PushKeys({'2', 'c', ' ', '1'});
  RunListsMenu(bbs.s());
  EXPECT_EQ(SeenWindows(), (std::vector<std::string>{"menu", "question", "failure"}));
  const Page& failure = scripted::Current().waits[2].page;
  EXPECT_EQ(RowText(failure, 19, 37, 32), "         Sub-Directory!         ");
  EXPECT_EQ(RowText(failure, 20, 37, 32), "  Hit Any Key To Return To Main ");
  // The menu did not come back, and the later area kept its old listing.
  EXPECT_EQ(scripted::Current().keys.size(), 1u);
  // Unchanged contents show that the run stopped at the first area and did not go on to this one.
  EXPECT_EQ(bbs.ReadFile("BBS/LATER/FILES.BBS"), "kept\r\n");
}

TEST_F(FilesBbsTest, ListingThatCannotBeWrittenShowsAnErrorAndOthersFollow) {
  bbs.MakeDir("BBS/OK");
  // C:\BBS exists here and only NOPE below it is missing. No question is asked in that case; the
  // write itself fails and its message is shown, whereas a path whose first level is missing
  // brings up the question.
  bbs.WriteAreas({{"No path", "", "C:\\FILES\\N\\", '0'},
                  {"Missing level", "C:\\BBS\\NOPE\\FILES.BBS", "C:\\FILES\\M\\", '0'},
                  {"Fine", "C:\\BBS\\OK\\FILES.BBS", "C:\\FILES\\F\\", '0'}});
  WriteDatabase(bbs, {});
  // One key for each of the two error windows. With the menu before and after them that makes four
  // waits.
  WriteListings({' ', ' '});
  const auto& waits = scripted::Current().waits;
  ASSERT_EQ(waits.size(), 4u);
  EXPECT_NE(RowText(waits[1].page, 10).find("Area 1 has no directory in its listing path"),
            std::string::npos);
  EXPECT_NE(RowText(waits[2].page, 10).find("Can't write C:\\BBS\\NOPE\\FILES.BBS:"),
            std::string::npos);
  EXPECT_TRUE(bbs.Exists("BBS/OK/FILES.BBS"));
}

// A message longer than the widest window is wrapped at its blanks and the
// window grows: the sentence is whole, every line inside the frame.
TEST_F(FilesBbsTest, ALongErrorMessageIsWrappedWhole) {
  // Without a backslash the path has no directory, and 64 unbroken characters leave the wrapping
  // little choice.
  const std::string listPath(64, 'M');
  bbs.WriteAreas({{"No directory", listPath, "C:\\FILES\\N\\", '0'}});
  WriteDatabase(bbs, {});
  WriteListings({' '});
  const Page& p = scripted::Current().waits.at(1).page;
  // The window is as wide as its longest line (70 columns, frame columns 3
  // and 76) and one row taller for the third line.
  EXPECT_EQ(RowText(p, 9, 3, 16), "╔╡ List Error ╞═");
  EXPECT_EQ(RowText(p, 10, 3, 74),
            "║ " + Left("Area 1 has no directory in its listing path", 70) + " ║");
  // A quote, the 64 letters and the closing quote, period, blank and No make exactly 70 columns,
  // so the line needs no padding.
  EXPECT_EQ(RowText(p, 11, 3, 74), "║ \"" + listPath + "\". No ║");
  EXPECT_EQ(RowText(p, 12, 3, 74), "║ " + Left("FILES.BBS was written for it.", 70) + " ║");
  EXPECT_EQ(RowText(p, 14, 5, 13), "Press Any Key");
  EXPECT_EQ(RowText(p, 15, 3, 3), "╚══");
}

TEST_F(FilesBbsTest, ProgressWindowShowsTheAreaBeingWritten) {
  bbs.MakeDir("BBS/P");
  bbs.WriteAreas({{"Progress area", "C:\\BBS\\P\\FILES.BBS", "C:\\FILES\\P\\", '0'}});
  WriteDatabase(bbs, {});
  bbs.StartCycle();
  State& s = bbs.s();
  // A run without errors waits for no key while it writes, so the recorded waits hold no picture
  // of the progress window. The steps are called directly, database first and totals second, and
  // the window is read from the page afterwards.
  ASSERT_FALSE(LoadListsDatabase(s.db, s.lists.db));
  ComputeAreaTotals(s);
  ASSERT_EQ(WriteFilesBbsAll(s), FilesBbsOutcome::written);
  const Page& page = s.con.pages[0];
  EXPECT_EQ(s.con.shownPage, 0);
  EXPECT_EQ(RowText(page, 10, 7, 3), "┌──");
  EXPECT_EQ(RowText(page, 11, 8, 64),
            "     Writing All FILES.BBS Files By Area, please standby....    ");
  EXPECT_EQ(RowText(page, 12, 9, 64),
            "->              Creating FILES.BBS List For Area              <-");
  // The arrow at column 9 is highlighted, the text from column 12 on is not.
  EXPECT_EQ(AttrAt(page, 12, 9), 0x07);   // Window2Colors.highlight
  EXPECT_EQ(AttrAt(page, 12, 12), 0x70);  // Window2Colors.normal
  // The description is padded over the full 64 columns, so a longer one from an earlier area
  // cannot show through.
  EXPECT_EQ(RowText(page, 13, 9, 64), Left("Progress area", 64));
  EXPECT_EQ(AttrAt(page, 13, 9), 0x07);
}

}  // namespace
