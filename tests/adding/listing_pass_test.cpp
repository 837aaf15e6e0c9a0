// The FILES.BBS source: line kinds, the two passes, descriptions with the
// "+" rule, on-line, CD-ROM and off-line entries, and the error windows.
#include "adding/listing_pass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "adding/add_files.h"
#include "adding/adding_fixture.h"
#include "store/areas.h"
#include "store/data_file.h"

namespace {

using namespace adding_test;

constexpr ListingLayout kOwn = ListingLayout::own;
constexpr ListingLayout kOther = ListingLayout::other;

struct LineKindCase {
  const char* line;
  bool inOwn;    // a file line in the program's own layout
  bool inOther;  // a file line in another package's layout
};

class LineKindTest : public ::testing::TestWithParam<LineKindCase> {};

TEST_P(LineKindTest, DecidesOnTheFirstWord) {
  const std::string line = PadRight(GetParam().line, 64);
  EXPECT_EQ(IsFileLine(line, kOwn), GetParam().inOwn) << GetParam().line;
  EXPECT_EQ(IsFileLine(line, kOther), GetParam().inOther) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LineKindTest,
    ::testing::Values(
        LineKindCase{"GAME.ZIP     A game", true, true}, LineKindCase{"GAME.ZIP", true, true},
        LineKindCase{"ABCDEFGH.ARJ Full name", true, true}, LineKindCase{"A.ZIP Text", true, true},
        // Names without an extension or with a short one are names: in the
        // own layout in its 12 columns, in another layout with a column after
        // a name without a dot.
        LineKindCase{"README Read this", false, false},
        LineKindCase{"README       Read this", true, true},
        LineKindCase{"README\tRead this", false, true},
        LineKindCase{"DNS 21k A resolver", false, true},
        LineKindCase{"CHAPTER.01   Chapter one", true, true},
        LineKindCase{"more text of a description", false, false},
        LineKindCase{"README", true, false}, LineKindCase{"FILE.Z   short ext", false, true},
        LineKindCase{"FILE.ZI  two", false, true}, LineKindCase{"CHAPTER.01 one", false, true},
        LineKindCase{"FILE.ZIPX four", false, false},
        // A dotted word that is no DOS name is a file line, passed over and
        // reported; the own layout keeps to NAME.EXT and its 12 columns.
        LineKindCase{"A.B.ZIP two dots", false, true}, LineKindCase{"+GAME.ZIP plus", false, false},
        LineKindCase{"!GAME.ZIP bang", false, false}, LineKindCase{";GAME.ZIP semi", false, false},
        LineKindCase{" GAME.ZIP leading blank", false, false}, LineKindCase{"", false, false},
        LineKindCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A.ZIP", false,
                     false},
        LineKindCase{"A.ZIP\tTab after the name", true, true},
        LineKindCase{"GAME.ZIP\t\tTwo tabs", true, true},
        LineKindCase{"VERYLONGNAME.ZIP long", true, true},
        // Titles and footers of other packages.
        LineKindCase{"GAMES AREA", false, false},
        LineKindCase{"84 files. 2475196 bytes.", false, false},
        LineKindCase{"Total: 84 files", false, false},
        LineKindCase{"===== Utilities =====", false, false},
        // Binary junk with a tab after a letter is no file line.
        LineKindCase{"T\t\x94\x01\x7f junk", false, false}));

struct LayoutCase {
  std::string line;
  ListingLayout layout;
  std::string name;
  std::string description;
  bool listable;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, NameAndDescription) {
  const LayoutCase& c = GetParam();
  const std::string line = PadRight(c.line, 64);
  ASSERT_TRUE(IsFileLine(line, c.layout)) << c.line;
  ListedLine listed = ReadFileLine(line, c.layout);
  EXPECT_EQ(listed.name, c.name) << c.line;
  EXPECT_EQ(listed.description, PadRight(c.description, 45)) << c.line;
  EXPECT_EQ(IsListableName(listed.name), c.listable) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        // The program's own layout reads from the fixed columns, blanks included.
        LayoutCase{"GAME.ZIP     A game", kOwn, "GAME.ZIP", "A game", true},
        LayoutCase{"ABCDEFGH.ARJ Full name", kOwn, "ABCDEFGH.ARJ", "Full name", true},
        LayoutCase{"GAME.ZIP       indented", kOwn, "GAME.ZIP", "  indented", true},
        LayoutCase{"GAME.ZIP", kOwn, "GAME.ZIP", "", true},
        LayoutCase{"GAME.ZIP     Tab\tinside", kOwn, "GAME.ZIP", "Tab\tinside", true},
        LayoutCase{"GAME.ZIP     "
                   "0123456789012345678901234567890123456789012345678901234567890",
                   kOwn, "GAME.ZIP", "012345678901234567890123456789012345678901234", true},
        LayoutCase{"README       1990 was the year", kOwn, "README", "1990 was the year", true},
        // One blank, a blank in column 13 by chance, tabs.
        LayoutCase{"A.ZIP Five-char archiver", kOwn, "A.ZIP", "Five-char archiver", true},
        LayoutCase{"A.ZIP An old game", kOther, "A.ZIP", "An old game", true},
        LayoutCase{"GAME.ZIP\tA game", kOther, "GAME.ZIP", "A game", true},
        LayoutCase{"GAME.ZIP \t  A game", kOwn, "GAME.ZIP", "A game", true},
        LayoutCase{"A.ZIP\t", kOther, "A.ZIP", "", true},
        LayoutCase{"A.ZIP " + std::string(60, 'x'), kOther, "A.ZIP", std::string(45, 'x'), true},
        LayoutCase{"test.zip lower case", kOther, "test.zip", "lower case", true},
        LayoutCase{"GAME.ZIP       indented", kOther, "GAME.ZIP", "indented", true},
        // Names the program cannot take.
        LayoutCase{"VERYLONGNAME.ZIP Too long", kOther, "VERYLONGNAME.ZIP", "Too long", false},
        LayoutCase{"ABCDEFGHI.ZIP nine", kOwn, "ABCDEFGHI.ZIP", "nine", false},
        LayoutCase{"*.ZIP        wildcard", kOwn, "*.ZIP", "wildcard", false},
        LayoutCase{"C:\\X\\Y.ZIP   with a path", kOther, "C:\\X\\Y.ZIP", "with a path", false}));

TEST(ListingLinesTest, CutsEndsAtCtrlZAndReadsInBoundedPieces) {
  const std::string path = ::testing::TempDir() + "lines_cut.txt";
  std::ofstream(path, std::ios::binary) << "short\r\n" + std::string(200000, 'L') +
                                               "\r\nlast\r\nbare\rcr\n\x1a"
                                               "junk\r\n";
  HostTextLines lines(64);
  ASSERT_EQ(lines.Open(path), 0);
  std::vector<std::string> read;
  std::string line;
  while (lines.Next(line)) read.push_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"short", std::string(64, 'L'), "last", "bare\rcr"}));
  HostTextLines missing(64);
  EXPECT_EQ(missing.Open(path + ".none"), ENOENT);
  EXPECT_FALSE(missing.Next(line));
  std::remove(path.c_str());
}

// The lines of a listing as the FILES.BBS writer makes it.
std::string WriterHeader() {
  std::string h;
  for (int i = 1; i <= 10; ++i) h += ";\xB3 header line " + std::to_string(i) + "\r\n";
  return h;
}
std::string FileLine(const std::string& name, const std::string& desc) {
  return PadRight(name, 12) + " " + PadRight(desc, 45) + "\r\n";
}

class ListingImportTest : public ::testing::Test {
 protected:
  void ImportArea(int area) {
    b.ChooseArea(area);
    b.run.kind = AddKind::areaImport;
    b.run.source = AddSource::listing;
    AddFiles(b.s(), b.run);
  }
  const NewFileEntry& Entry(std::size_t i) { return b.run.newFiles.at(i); }
  std::string DescLine(std::size_t i, int k) {
    return TrimRight(Entry(i).description.substr((k - 1) * 45, 45));
  }
  AddingBbs b;
};

TEST_F(ListingImportTest, WriterListingReadsBackIntoTheSameDescriptions) {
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
  ASSERT_FALSE(b.run.aborted);
  ASSERT_EQ(NewNames(b.run), (std::vector<std::string>{"GAME.ZIP", "OFF.ARJ", "FULL.ZIP"}));
  EXPECT_EQ(b.s().scanDirectory, "C:\\BBS\\GAMES\\");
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
  b.AddRecord("KNOWN.ZIP");
  b.AddRecord("TEST.ZIP");
  std::string listing = "; header\r\n\r\nEARLY.ZIP    early desc\r\n  extra4\r\nextra5\r\n";
  for (int i = 6; i <= 10; ++i) listing += ";\r\n";
  listing += "GAME.ZIP     Game one\r\n";                                        // 11
  listing += "KNOWN.ZIP    known\r\n+known cont\r\n";                            // 12-13
  listing += "NEW.ZIP      New one\r\n   indented\r\nREADME       Read me\r\n";  // 14-16
  listing += "A.ZIP Text starting early\r\n";                                    // 17
  listing += "MANY.ZIP     many\r\n";                                            // 18
  for (int c = 1; c <= 12; ++c) listing += "+c" + std::to_string(c) + "\r\n";
  listing += "test.zip     lower case\r\n";
  listing += "*.ZIP        wildcard\r\n";
  listing += "C:\\X\\Y.ZIP   with a path\r\n";
  listing += "BIN.ZIP      " + std::string("\x01\x00\xff", 3) + std::string(6000, 'z') + "\r\n";
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS", listing);
  b.MakeFile("BBS/GAMES/GAME.ZIP", 5);
  b.MakeFile("BBS/GAMES/OTHER.ZIP", 9);
  ImportArea(1);
  // A wildcard or a path is no DOS name: passed over, so it never reaches
  // another file.
  ASSERT_EQ(NewNames(b.run),
            (std::vector<std::string>{"EARLY.ZIP", "GAME.ZIP", "NEW.ZIP", "README", "A.ZIP",
                                      "MANY.ZIP", "test.zip", "BIN.ZIP"}));
  // Not the program's own layout: the indented line 4 continues the file on
  // line 3; line 5 begins in column 1 and ends its description.
  EXPECT_EQ(DescLine(0, 2), "+extra4");
  EXPECT_EQ(DescLine(0, 3), "");
  // GAME.ZIP takes nothing from the known file below it.
  EXPECT_EQ(Entry(1).availability, '+');
  EXPECT_EQ(DescLine(1, 1), "Game one");
  EXPECT_EQ(DescLine(1, 2), "");
  EXPECT_EQ(DescLine(2, 2), "+indented");
  EXPECT_EQ(DescLine(2, 3), "");
  // A name without an extension is a name.
  EXPECT_EQ(DescLine(3, 1), "Read me");
  // One blank after a short name: the name ends there, the description
  // follows it (the file is not next to the listing: off-line).
  EXPECT_EQ(Entry(4).availability, '-');
  EXPECT_EQ(DescLine(4, 1), "Text starting early");
  // Ten continuation lines are kept, the other two passed over.
  EXPECT_EQ(DescLine(5, 11), "+c10");
  // Names are compared exactly: test.zip is new next to TEST.ZIP.
  EXPECT_EQ(Entry(6).availability, '-');
  // The NUL is taken out; the CP437 glyphs (0x01 and 0xFF) stay.
  EXPECT_EQ(Entry(7).description.substr(0, 2), "\x01\xff");
  EXPECT_EQ(Entry(7).description.substr(2, 42), std::string(42, 'z'));
}

// A file listed twice is added once, with the description of its first
// entry; so is a name listed in two spellings of one file on disk.
TEST_F(ListingImportTest, AFileListedTwiceIsAddedOnce) {
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS", WriterHeader() + FileLine("TWICE.ZIP", "first") +
                                             "+first more\r\n" + FileLine("PAIR.ZIP", "upper") +
                                             FileLine("OTHER.ZIP", "other") +
                                             FileLine("TWICE.ZIP", "second") + "+second more\r\n" +
                                             FileLine("pair.zip", "lower"));
  b.MakeFile("BBS/GAMES/PAIR.ZIP", 4);
  ImportArea(1);
  ASSERT_EQ(NewNames(b.run), (std::vector<std::string>{"TWICE.ZIP", "PAIR.ZIP", "OTHER.ZIP"}));
  EXPECT_EQ(DescLine(0, 1), "first");
  EXPECT_EQ(DescLine(0, 2), "+first more");
  EXPECT_EQ(DescLine(1, 1), "upper");
  EXPECT_EQ(b.run.newFileCount, 3);
}

TEST_F(ListingImportTest, CdRomAreaEntriesAreMarkedAt) {
  b.bbs.MakeDir("BBS/CD");
  b.bbs.WriteFile("BBS/CD/FILES.BBS",
                  WriterHeader() + FileLine("DISC.ZIP", "On the disc") + FileLine("GONE.ZIP", "x"));
  b.MakeFile("BBS/CD/DISC.ZIP", 3);
  ImportArea(3);
  ASSERT_EQ(NewNames(b.run), (std::vector<std::string>{"DISC.ZIP", "GONE.ZIP"}));
  EXPECT_EQ(Entry(0).availability, '@');
  EXPECT_EQ(Entry(1).availability, '-');
}

TEST_F(ListingImportTest, OnlyKnownFilesShowTheNoNewFilesWindow) {
  b.AddRecord("GAME.ZIP");
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS",
                  WriterHeader() + FileLine("GAME.ZIP", "known") + "+more\r\n");
  Keys({' '});
  ImportArea(1);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_TRUE(b.run.newFiles.empty());
  EXPECT_EQ(RowText(LastSeen(), 11, 18, 45), "Error!  All files in the specified directory ");
  EXPECT_EQ(RowText(LastSeen(), 12, 18, 45), "allready exist, or no new files were found.  ");
}

TEST_F(ListingImportTest, MissingListingInAnAreaImportIsPassedOverSilently) {
  ImportArea(2);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_TRUE(scripted::Current().waits.empty());
}

TEST(InteractiveListingTest, MissingFilesBbsShowsTheErrorWindow) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  Keys({'F'});
  TypePath("C:\\UP");
  Keys({' '});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.run.aborted);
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
  Keys({key::kEnter, key::kEnter, 'M', ' ', 'D'});
  AddFiles(b.s(), b.run);
  const auto& waits = scripted::Current().waits;
  auto offline = WaitsShowing(21, 17, "File is not in directory!");
  ASSERT_EQ(offline.size(), 1u);
  EXPECT_EQ(RowText(waits[offline[0]].page, 9, 15, 34), "    -     GONE.ZIP               0");
  EXPECT_EQ(RowText(waits[offline[0]].page, 10, 17, 10), "absent too");
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"HERE.ZIP", "AWAY.ZIP"}));
  EXPECT_EQ(b.run.newFiles[0].size, 42);
  EXPECT_EQ(TrimRight(b.run.newFiles[0].description.substr(0, 45)), "present");
  EXPECT_TRUE(b.bbs.Exists("UP/HERE.ZIP"));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

TEST(InteractiveListingTest, AFileListedTwiceIsReviewedOnce) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/FILES.BBS", WriterHeader() + FileLine("TWICE.ZIP", "first") +
                                      FileLine("TWICE.ZIP", "second"));
  b.MakeFile("UP/TWICE.ZIP", 7);
  Keys({'F'});
  TypePath("C:\\UP");
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(WaitsShowing(9, 25, "TWICE.ZIP").size(), 1u);
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"TWICE.ZIP"}));
  EXPECT_EQ(TrimRight(b.run.newFiles[0].description.substr(0, 45)), "first");
}

// Names that are no DOS names are passed over, with their continuation
// lines, and counted on the progress line of the pass.
TEST(InteractiveListingTest, NamesThatAreNoDosNamesArePassedOverAndReported) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/FILES.BBS", WriterHeader() + "VERYLONGNAME.ZIP Too long\r\n+its more\r\n" +
                                      FileLine("GOOD.ZIP", "good") + "ABCDEFGHI.ZIP nine\r\n");
  Keys({'F'});
  TypePath("C:\\UP");
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"GOOD.ZIP"}));
  EXPECT_EQ(TrimRight(b.run.newFiles[0].description.substr(0, 90)), "good");
  const Page& review = scripted::Current().waits.back().page;
  EXPECT_EQ(RowText(review, 6, 41, 36), "   2 names    0 lines    1 absent   ");
  EXPECT_EQ(RowText(review, 9, 25, 12), "GOOD.ZIP    ");
}

// Another package's titles and footers belong to no file: counted on the
// progress line, the files between them reviewed with their own
// descriptions; a listed file not on disk is counted when it is reviewed.
TEST(InteractiveListingTest, LinesThatBelongToNoFileAreCounted) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/FILES.BBS",
                  "GAMES AREA\r\n==========\r\nHERE.ZIP  12k  Here\r\n"
                  "DOOM.ZIP  2.1M 12-09-93  Doom\r\n"
                  "          | the shareware episode\r\n\r\n2 files. 2200000 bytes.\r\n");
  b.MakeFile("UP/HERE.ZIP", 9);
  Keys({'F'});
  TypePath("C:\\UP");
  Keys({key::kEnter, key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  ASSERT_EQ(NewNames(b.run), (std::vector<std::string>{"HERE.ZIP", "DOOM.ZIP"}));
  EXPECT_EQ(b.run.newFiles[1].availability, '-');
  EXPECT_EQ(TrimRight(b.run.newFiles[1].description.substr(0, 45)), "Doom");
  EXPECT_EQ(TrimRight(b.run.newFiles[1].description.substr(45, 45)), "+the shareware episode");
  EXPECT_EQ(TrimRight(b.run.newFiles[1].description.substr(90, 45)), "");
  const auto& waits = scripted::Current().waits;
  EXPECT_EQ(RowText(waits[waits.size() - 2].page, 6, 41, 36),
            "   0 names    2 lines    0 absent   ");
  const Page& review = waits.back().page;
  EXPECT_EQ(RowText(review, 6, 41, 36), "   0 names    2 lines    1 absent   ");
}

}  // namespace
