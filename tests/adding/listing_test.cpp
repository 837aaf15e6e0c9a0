// The FILES.BBS source: line kinds, the two passes, descriptions with the
// "+" rule, on-line, CD-ROM and off-line entries, and the error windows.
#include "adding/listing.h"

#include <gtest/gtest.h>

#include "adding/adding_fixture.h"
#include "adding/getf200.h"
#include "console/buffers.h"
#include "store/areas.h"

namespace {

using namespace adding_test;

// One listing line, written without its padding, and whether it should count as the start of a
// file entry.
struct LineKindCase {
  const char* line;
  bool fileLine;
};

class LineKindTest : public ::testing::TestWithParam<LineKindCase> {};

TEST_P(LineKindTest, DecidesOnTheFirstWord) {
  // The text is padded to 64 characters because SplitListing returns lines of that width, so the
  // check sees the same shape as in a real run.
  EXPECT_EQ(IsFileLine(PadRight(GetParam().line, 64)), GetParam().fileLine) << GetParam().line;
}

// The accepted words have one dot and exactly three characters after it. Two characters (FILE.ZI)
// or four (FILE.ZIPX) fail, as do a second dot and a leading blank. In the last case the dot is
// character 64, so its extension lies beyond the line width.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LineKindTest,
    ::testing::Values(
        LineKindCase{"GAME.ZIP     A game", true}, LineKindCase{"GAME.ZIP", true},
        LineKindCase{"ABCDEFGH.ARJ Full name", true}, LineKindCase{"A.ZIP Text", true},
        LineKindCase{"README Read this", false}, LineKindCase{"FILE.Z   short ext", false},
        LineKindCase{"FILE.ZI  two", false}, LineKindCase{"FILE.ZIPX four", false},
        LineKindCase{"A.B.ZIP two dots", false}, LineKindCase{"+GAME.ZIP plus", false},
        LineKindCase{"!GAME.ZIP bang", false}, LineKindCase{";GAME.ZIP semi", false},
        LineKindCase{" GAME.ZIP leading blank", false}, LineKindCase{"", false},
        LineKindCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A.ZIP",
                     false}));

// The 5000-character line yields one entry of 64 and no further pieces, which is why the count is
// three. A bare LF ends a line just as CR LF does, and the Ctrl-Z right after a line end adds no
// blank line.
TEST(SplitListingTest, CutsPadsAndEndsAtCtrlZ) {
  std::vector<std::string> lines = SplitListing("short\r\n" + std::string(5000, 'L') +
                                                "\nlast\r\n\x1a"
                                                "junk\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], PadRight("short", 64));
  EXPECT_EQ(lines[1], std::string(64, 'L'));
  EXPECT_EQ(lines[2], PadRight("last", 64));
  EXPECT_TRUE(SplitListing("").empty());
}

// The lines of a listing as the FILES.BBS writer makes it.
std::string WriterHeader() {
  std::string h;
  for (int i = 1; i <= 10; ++i) h += ";\xB3 header line " + std::to_string(i) + "\r\n";
  return h;
}
std::string FileLine(const std::string& name, const std::string& desc) {
  // The name fills columns 1 to 12, column 13 is blank and the description fills columns 14 to 58,
  // so the entry fits within the 64 characters kept of a line.
  return PadRight(name, 12) + " " + PadRight(desc, 45) + "\r\n";
}

class ListingImportTest : public ::testing::Test {
 protected:
  // Selects the area, then sets kind and source directly, where the interactive tests use scripted
  // keys. Both must be set before AddFiles runs.
  void ImportArea(int area) {
    ReadArea(b.s(), area);
    LoadCurrentArea(b.s());
    b.s().adding.kind = AddKind::areaImport;
    b.s().adding.source = AddSource::listing;
    AddFiles(b.s());
  }
  // Uses at() so that a missing entry throws and fails the test instead of reading past the end.
  const NewFileEntry& Entry(std::size_t i) { return b.s().adding.newFiles.at(i); }
  std::string DescLine(std::size_t i, int k) {
    return TrimRight(Entry(i).description.substr((k - 1) * 45, 45));
  }
  AddingBbs b;
};

TEST_F(ListingImportTest, WriterListingReadsBackIntoTheSameDescriptions) {
  // Element k - 1 holds line k. The first has no "+" because it goes on the file line itself; the
  // ten others are continuation lines.
  std::vector<std::string> eleven;
  for (int k = 1; k <= 11; ++k)
    eleven.push_back((k == 1 ? "" : "+") + std::string("Line ") + std::to_string(k));
  std::string listing = WriterHeader() + FileLine("GAME.ZIP", "A game") +
                        PadRight("+with a second line", 45) + "\r\n" +
                        FileLine("OFF.ARJ", "Off-line file");
  listing += FileLine("FULL.ZIP", eleven[0]);
  for (int k = 1; k < 11; ++k) listing += PadRight(eleven[k], 45) + "\r\n";
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS", listing);
  b.MakeFile("BBS/GAMES/GAME.ZIP", 321);
  b.MakeFile("BBS/GAMES/FULL.ZIP", 7);
  ImportArea(1);
  ASSERT_FALSE(b.s().adding.aborted);
  // Stops here on a mismatch, since the checks below rely on these positions. OFF.ARJ has no file
  // on disk, so it must appear as '-' with size 0.
  ASSERT_EQ(NewNames(b.s()), (std::vector<std::string>{"GAME.ZIP", "OFF.ARJ", "FULL.ZIP"}));
  EXPECT_EQ(b.s().adding.scanDirectory, "C:\\BBS\\GAMES\\");
  EXPECT_EQ(Entry(0).availability, '+');
  EXPECT_EQ(Entry(0).size, 321);
  EXPECT_EQ(DescLine(0, 1), "A game");
  EXPECT_EQ(DescLine(0, 2), "+with a second line");
  EXPECT_EQ(DescLine(0, 3), "");
  EXPECT_EQ(Entry(1).availability, '-');
  EXPECT_EQ(Entry(1).size, 0);
  EXPECT_EQ(DescLine(1, 1), "Off-line file");
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(DescLine(2, k), eleven[k - 1]) << k;
}

TEST_F(ListingImportTest, LineRulesOfTheTwoPasses) {
  // These two are already on record: KNOWN.ZIP must be left out of the result, while TEST.ZIP is
  // there to be compared with the lower-case test.zip.
  b.AddRecord("KNOWN.ZIP");
  b.AddRecord("TEST.ZIP");
  std::string listing = "; header\r\n\r\nEARLY.ZIP    early desc\r\nextra4\r\nextra5\r\n";
  for (int i = 6; i <= 10; ++i) listing += ";\r\n";
  listing += "GAME.ZIP     Game one\r\n";                                         // 11
  listing += "KNOWN.ZIP    known\r\n+known cont\r\n";                             // 12-13
  listing += "NEW.ZIP      New one\r\nREADME continues here\r\n   indented\r\n";  // 14-16
  // The name is cut by column, not at the blank: columns 1 to 12 give "A.ZIP Text s", column 13
  // (the "t") is dropped, and the description starts at column 14 with "arting early".
  listing += "A.ZIP Text starting early\r\n";                                     // 17
  listing += "MANY.ZIP     many\r\n";                                             // 18
  for (int c = 1; c <= 12; ++c) listing += "+c" + std::to_string(c) + "\r\n";
  listing += "test.zip     lower case\r\n";
  listing += "*.ZIP        wildcard\r\n";
  listing += "C:\\X\\Y.ZIP   with a path\r\n";
  // The explicit length 3 keeps the NUL, which would otherwise end the string. The 6000 letters
  // run far past the line width, so 3 bytes and 42 letters fill the 45-character description.
  listing += "BIN.ZIP      " + std::string("\x01\x00\xff", 3) + std::string(6000, 'z') + "\r\n";
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS", listing);
  b.MakeFile("BBS/GAMES/GAME.ZIP", 5);
  // On disk but not in the listing, so it must not show up among the new names. It also gives the
  // "*.ZIP" entry a second file it could wrongly match.
  b.MakeFile("BBS/GAMES/OTHER.ZIP", 9);
  ImportArea(1);
  ASSERT_EQ(NewNames(b.s()),
            (std::vector<std::string>{"EARLY.ZIP", "GAME.ZIP", "NEW.ZIP", "A.ZIP Text s",
                                      "MANY.ZIP", "test.zip", "*.ZIP", "C:\\X\\Y.ZIP", "BIN.ZIP"}));
  // Lines 4 and 5 are header lines by number.
  EXPECT_EQ(DescLine(0, 2), "");
  // GAME.ZIP takes nothing from the known file below it.
  EXPECT_EQ(Entry(1).availability, '+');
  EXPECT_EQ(DescLine(1, 1), "Game one");
  EXPECT_EQ(DescLine(1, 2), "");
  // README has no extension, so the line continues NEW.ZIP although it starts in column 1. A "+"
  // is put before continuation text that lacks one, and leading blanks are kept.
  EXPECT_EQ(DescLine(2, 2), "+README continues here");
  EXPECT_EQ(DescLine(2, 3), "+   indented");
  // A name running into the description is entered off-line under that name.
  EXPECT_EQ(Entry(3).availability, '-');
  EXPECT_EQ(DescLine(3, 1), "arting early");
  // Ten continuation lines are kept, the other two passed over.
  EXPECT_EQ(DescLine(4, 11), "+c10");
  // Names are compared exactly: test.zip is new next to TEST.ZIP.
  EXPECT_EQ(Entry(5).availability, '-');
  // A wildcard or a path in a listing never reaches another file.
  EXPECT_EQ(Entry(6).availability, '-');
  // GAME.ZIP (5) and OTHER.ZIP (9) both fit the wildcard, so a size other than 0 would mean the
  // name had been matched against the disk.
  EXPECT_EQ(Entry(6).size, 0);
  EXPECT_EQ(Entry(7).availability, '-');
  EXPECT_EQ(Entry(8).description.substr(0, 3), std::string("\x01\x00\xff", 3));
  EXPECT_EQ(Entry(8).description.substr(3, 42), std::string(42, 'z'));
}

TEST_F(ListingImportTest, CdRomAreaEntriesAreMarkedAt) {
  b.bbs.MakeDir("BBS/CD");
  b.bbs.WriteFile("BBS/CD/FILES.BBS",
                  WriterHeader() + FileLine("DISC.ZIP", "On the disc") + FileLine("GONE.ZIP", "x"));
  b.MakeFile("BBS/CD/DISC.ZIP", 3);
  // Area 3 marks a file that is present with '@' instead of the '+' seen in area 1; an absent file
  // gets '-' in both.
  ImportArea(3);
  ASSERT_EQ(NewNames(b.s()), (std::vector<std::string>{"DISC.ZIP", "GONE.ZIP"}));
  EXPECT_EQ(Entry(0).availability, '@');
  EXPECT_EQ(Entry(1).availability, '-');
}

TEST_F(ListingImportTest, OnlyKnownFilesShowTheNoNewFilesWindow) {
  b.AddRecord("GAME.ZIP");
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS",
                  WriterHeader() + FileLine("GAME.ZIP", "known") + "+more\r\n");
  // The key is queued before the import because the error window waits for one. The "+more" line
  // belongs to a known file and must not create an entry either.
  Keys({' '});
  ImportArea(1);
  EXPECT_TRUE(b.s().adding.aborted);
  EXPECT_TRUE(b.s().adding.newFiles.empty());
  EXPECT_EQ(RowText(LastSeen(), 11, 18, 45), "Error!  All files in the specified directory ");
  EXPECT_EQ(RowText(LastSeen(), 12, 18, 45), "allready exist, or no new files were found.  ");
}

TEST_F(ListingImportTest, MissingListingInAnAreaImportIsPassedOverSilently) {
  ImportArea(2);
  EXPECT_TRUE(b.s().adding.aborted);
  // No recorded wait means that no window stopped for a key, unlike the interactive case below,
  // where the same lack of a listing shows an error.
  EXPECT_TRUE(scripted::Current().waits.empty());
}

TEST(InteractiveListingTest, MissingFilesBbsShowsTheErrorWindow) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  Keys({'F'});
  TypePath("C:\\UP");
  // Answers the error window. Keys are used in the order queued: the source, the path, then this
  // one.
  Keys({' '});
  AddFiles(b.s());
  EXPECT_TRUE(b.s().adding.aborted);
  EXPECT_EQ(RowText(LastSeen(), 11, 18, 45), "Error!  A FILES.BBS file was not found in the");
  EXPECT_EQ(RowText(LastSeen(), 12, 18, 45), "specified directory.                         ");
}

TEST(InteractiveListingTest, OffLineFilesAreReviewedButCannotBeDeletedOrMoved) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/FILES.BBS", WriterHeader() + FileLine("HERE.ZIP", "present") +
                                      FileLine("AWAY.ZIP", "absent") +
                                      FileLine("GONE.ZIP", "absent too") +
                                      FileLine("LOST.ZIP", "lost"));
  b.MakeFile("UP/HERE.ZIP", 42);
  Keys({'F'});
  TypePath("C:\\UP");
  // The two Enters keep HERE.ZIP and AWAY.ZIP. 'M' on GONE.ZIP brings up the message and the blank
  // answers it; after 'D', neither GONE.ZIP nor LOST.ZIP is in the result.
  Keys({key::kEnter, key::kEnter, 'M', ' ', 'D'});
  AddFiles(b.s());
  const auto& waits = scripted::Current().waits;
  auto offline = WaitsShowing(21, 17, "File is not in directory!");
  // Must hold before offline[0] is used as an index into the recorded waits, each of which keeps
  // the screen page as it stood then.
  ASSERT_EQ(offline.size(), 1u);
  EXPECT_EQ(RowText(waits[offline[0]].page, 9, 15, 34), "    -     GONE.ZIP               0");
  EXPECT_EQ(RowText(waits[offline[0]].page, 10, 17, 10), "absent too");
  EXPECT_EQ(NewNames(b.s()), (std::vector<std::string>{"HERE.ZIP", "AWAY.ZIP"}));
  EXPECT_EQ(b.s().adding.newFiles[0].size, 42);
  EXPECT_EQ(TrimRight(b.s().adding.newFiles[0].description.substr(0, 45)), "present");
  EXPECT_TRUE(b.bbs.Exists("UP/HERE.ZIP"));
  // A key left over would mean that the review asked fewer questions than the script expects.
  EXPECT_TRUE(scripted::Current().keys.empty());
}

}  // namespace
