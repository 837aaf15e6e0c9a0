/*
 * Runs the lists menu with scripted keys and compares the catalogue files it writes to the CORV
 * directory, byte for byte or by searching for one line. The fixture sets up the configuration and
 * a file-request list; a test adds areas and records, and RunLists starts the cycle and feeds the
 * keys. Expected files are put together from the box and header builders in the order of the file:
 * title, name box, a block for each area, totals box. Other tests look at the screens recorded at
 * each key wait, to see which questions and error windows came up.
 */
#include <gtest/gtest.h>

#include "lists/lists_menu.h"
#include "lists_fixture.h"

namespace {

using namespace lists_test;

// Two areas: Utilities (file-requestable) and Games (its F'Req line ends in a
// backslash, so it never matches).
class CatalogueListTest : public ::testing::Test {
 protected:
  // Tests that need another configuration or request list write it again over this one, before the
  // cycle starts.
  void SetUp() override {
    bbs.WriteConfig(StandardConfig());
    bbs.WriteFile("BBS/FREQ.TXT", "C:\\FILES\\GAMES\\\r\nC:\\FILES\\UTIL\r\n");
  }
  // The records are not grouped by area: A.TXT of area 1 follows DOOM.ZIP of area 2. A list that
  // goes by area must bring it back under Utilities. gamesCdRom '1' makes Games a CD-ROM area,
  // which brings up the question about its files.
  void WriteTwoAreas(char gamesCdRom = '0') {
    bbs.MakeDir("BBS/UTIL");
    bbs.MakeDir("BBS/GAMES");
    bbs.WriteAreas({{"Utilities", "C:\\BBS\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'},
                    {"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", gamesCdRom}});
    WriteDatabase(bbs,
                  {{1,
                    '+',
                    "PKZ204G.EXE",
                    202574,
                    {"PKZIP compression utility v2.04g", "+Registered version", "", "|Third line"}},
                   {2, '-', "DOOM.ZIP", 12345678, {"Doom shareware"}},
                   {1, '@', "A.TXT", 400, {"Tiny file"}}});
  }
  // Runs the lists function with the keys, then Esc to leave the menu.
  void RunLists(std::initializer_list<KeyCode> keys) {
    bbs.StartCycle();
    scripted::PushKeys(keys);
    scripted::PushKeys({key::kEsc});
    RunListsMenu(bbs.s());
  }
  std::string List(const char* name) { return bbs.ReadFile(std::string("CORV/") + name); }

  TestBbs bbs;
};

// Each row is 67 columns wide after the indent: the middle one is 2 + 30 + 3 + 30 + 2. The BBS
// name is set to the left and the sysop name to the right, as in the standard configuration.
std::vector<std::string> NameBox() {
  return {Sp(6) + "┌" + Rep("─", 65) + "┐",
          Sp(6) + "░ " + Left("The Test BBS", 30) + " - " + Right("Joe Sysop", 30) + " ░",
          Sp(6) + "└" + Rep("─", 2) + Rep("▄", 61) + Rep("─", 2) + "┘"};
}

// The box is 78 columns wide, with the note and a blank line of 79 columns below it. The creation
// date is a literal, so the exact comparisons hold only if the cycle runs on that same day.
std::vector<std::string> AreaHeader(const std::string& description, const std::string& onFiles,
                                    const std::string& onKb, const std::string& offFiles,
                                    const std::string& offKb, const std::string& note) {
  return {"╒" + Rep("═", 76) + "╕",
          "│   Area: " + Left(description, 64) + "   │",
          "╞" + Rep("═", 49) + "╤" + Rep("═", 26) + "╡",
          "│ Files On  Line In Area: " + Right(onFiles, 4) + " Kbytes: " + Right(onKb, 10) + " │" +
              Sp(26) + "│",
          "│ Files Off Line In Area: " + Right(offFiles, 4) + " Kbytes: " + Right(offKb, 10) +
              " │ List Created On 12-22-26 │",
          "╘" + Rep("═", 49) + "╧" + Rep("═", 26) + "╛",
          Sp(8) + Left(note, 64),
          Sp(79)};
}

// The numbers are passed as text, so a test states the rounded Kbytes itself and doesn't repeat
// the calculation under test.
std::vector<std::string> TotalsBox(const std::string& onFiles, const std::string& onKb,
                                   const std::string& offFiles, const std::string& offKb) {
  return {
      Sp(16) + "┌" + Rep("─", 45) + "┐",
      Sp(16) + "░ TOT On  Line Files:" + Right(onFiles, 5) + "  Kbytes:" + Right(onKb, 10) + " ░",
      Sp(16) + "░ TOT Off Line Files:" + Right(offFiles, 5) + "  Kbytes:" + Right(offKb, 10) + " ░",
      Sp(16) + "└" + Rep("─", 2) + Rep("▄", 41) + Rep("─", 2) + "┘"};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

const std::string kFreqNote = "Files in this area can be file-requested";
const std::string kNoFreqNote = "No F'Req for this area";

TEST_F(CatalogueListTest, AllFilesListOfTwoAreasIsExact) {
  WriteTwoAreas();
  RunLists({'1'});
  std::vector<std::string> lines = {Sp(26) + "Corvantile * All Files List"};
  Append(lines, NameBox());
  // 202574 bytes are 202.574 Kbytes, shown as 203; the 400 bytes of A.TXT round to 0. The CD-ROM
  // file counts as off-line.
  Append(lines, AreaHeader("Utilities", "1", "203", "1", "0", kFreqNote));
  lines.push_back(" On-Line PKZ204G.EXE   202574 " + Left("PKZIP compression utility v2.04g", 45));
  // Further description lines start in column 30, below the first one. The leading "+" is removed,
  // the empty line is left out, and a "|" stays as it is.
  lines.push_back(Sp(30) + Left("Registered version", 45));
  lines.push_back(Sp(30) + Left("|Third line", 45));
  lines.push_back("  CD-ROM A.TXT            400 " + Left("Tiny file", 45));
  lines.push_back(Sp(79));
  Append(lines, AreaHeader("Games", "0", "0", "1", "12346", kNoFreqNote));
  // Eight digits overflow the seven positions: "%" and the whole number.
  lines.push_back("Off-Line DOOM.ZIP     %12345678 " + Left("Doom shareware", 45));
  lines.push_back(Sp(79));
  Append(lines, TotalsBox("1", "203", "2", "12346"));
  // Compared as UTF-8 first, so that a failure prints readable box characters; the next line
  // compares the bytes themselves.
  EXPECT_EQ(cp437::ToUtf8(List("ALLFILES.TXT")), cp437::ToUtf8(FileOf(lines)));
  EXPECT_EQ(List("ALLFILES.TXT"), FileOf(lines));
}

// A deleted record still in the index (before a sort) is neither listed nor
// counted, in the area's totals or in the grand totals.
TEST_F(CatalogueListTest, DeletedRecordsAreLeftOutOfListAndTotals) {
  bbs.WriteAreas({{"Utilities", "C:\\BBS\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
  WriteDatabase(bbs, {{1, '+', "\xFE", 5000, {"Deleted on-line"}},
                      {1, '+', "KEEP.ZIP", 1500, {"Kept"}},
                      {1, '-', "\xFE", 7000, {"Deleted off-line"}}});
  RunLists({'1'});
  std::vector<std::string> lines = {Sp(26) + "Corvantile * All Files List"};
  Append(lines, NameBox());
  // Only the 1500 bytes of KEEP.ZIP count, 1.5 rounded to the even 2. The 5000 and 7000 bytes of
  // the deleted records would show at once.
  Append(lines, AreaHeader("Utilities", "1", "2", "0", "0", kFreqNote));
  lines.push_back(" On-Line KEEP.ZIP        1500 " + Left("Kept", 45));
  lines.push_back(Sp(79));
  Append(lines, TotalsBox("1", "2", "0", "0"));
  EXPECT_EQ(List("ALLFILES.TXT"), FileOf(lines));
}

TEST_F(CatalogueListTest, OffLineListTitleAndCdRomAreaLeftOut) {
  WriteTwoAreas('1');
  // The question comes up because Games is a CD-ROM area; "n" leaves its files out.
  RunLists({'4', 'n'});
  std::vector<std::string> lines = {Sp(24) + "Corvantile * Off-Line Files List"};
  Append(lines, NameBox());
  // The header still counts the on-line file that this list doesn't show: totals describe the
  // area, not the selection. In the same way Games keeps its 12346 Kbytes although its file is
  // left out.
  Append(lines, AreaHeader("Utilities", "1", "203", "1", "0", kFreqNote));
  lines.push_back("  CD-ROM A.TXT            400 " + Left("Tiny file", 45));
  lines.push_back(Sp(79));
  Append(lines, AreaHeader("Games", "0", "0", "1", "12346", kNoFreqNote));
  lines.push_back("* CD-ROM Area Files Not Listed");
  lines.push_back(Sp(79));
  Append(lines, TotalsBox("1", "203", "2", "12346"));
  EXPECT_EQ(List("OFFLINE.TXT"), FileOf(lines));
}

TEST_F(CatalogueListTest, WithoutAreasOnlyTheTotalsBoxIsWritten) {
  bbs.WriteAreas({});
  WriteDatabase(bbs, {{1, '+', "A.ZIP", 1500, {"x"}}});
  RunLists({'3'});
  // Without areas the title and the name box are missing too, and the record of area 1 counts in
  // no total.
  EXPECT_EQ(List("ONLINE.TXT"), FileOf(TotalsBox("0", "0", "0", "0")));
}

TEST_F(CatalogueListTest, AreaWithoutFilesHasHeaderAndTwoBlankLines) {
  bbs.WriteAreas({{"Empty", "C:\\BBS\\E\\FILES.BBS", "C:\\FILES\\E\\", '0'}});
  WriteDatabase(bbs, {});
  RunLists({'3'});
  std::vector<std::string> lines = {Sp(24) + "Corvantile * On-Line Files List"};
  Append(lines, NameBox());
  Append(lines, AreaHeader("Empty", "0", "0", "0", "0", kNoFreqNote));
  // The first blank line is the last one of the header; this one closes the area, even with no
  // files in it.
  lines.push_back(Sp(79));
  Append(lines, TotalsBox("0", "0", "0", "0"));
  EXPECT_EQ(List("ONLINE.TXT"), FileOf(lines));
}

// Which availabilities each kind lists; an unknown code only in the all-files list.
struct KindCase {
  KeyCode menuKey;
  const char* fileName;
  // Three letters per file in the order of the search, run together: "ON.CD." stands for ON.ZIP
  // and CD.ZIP.
  std::string expectedNames;
};

// Takes the parameter from WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class ListKindTest : public CatalogueListTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ListKindTest, ListsTheFilesOfItsKind) {
  bbs.WriteAreas({{"Mixed", "C:\\BBS\\M\\FILES.BBS", "C:\\FILES\\M\\", '0'}});
  WriteDatabase(bbs, {{1, '+', "ON.ZIP", 1, {"on"}},
                      {1, '-', "OFF.ZIP", 1, {"off"}},
                      {1, '@', "CD.ZIP", 1, {"cd"}},
                      {1, 'x', "ODD.ZIP", 1, {"odd"}}});
  RunLists({GetParam().menuKey});
  std::string names;
  std::string list = List(GetParam().fileName);
  // Each prefix takes nine columns, with an unknown code printed as itself at the right, so
  // substr(9, 3) gives the start of the name: " On-Line ON.ZIP " becomes "ON.". Names are added in
  // the order of this loop, not of the file, so the order in the list isn't checked here.
  for (const char* entry :
       {" On-Line ON.ZIP ", "Off-Line OFF.ZIP ", "  CD-ROM CD.ZIP ", "       x ODD.ZIP "})
    if (list.find(entry) != std::string::npos) names += std::string(entry).substr(9, 3);
  EXPECT_EQ(names, GetParam().expectedNames);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListKindTest,
                         ::testing::Values(KindCase{'1', "ALLFILES.TXT", "ON.OFFCD.ODD"},
                                           KindCase{'3', "ONLINE.TXT", "ON.CD."},
                                           KindCase{'4', "OFFLINE.TXT", "OFFCD."}));

TEST_F(CatalogueListTest, CdRomQuestionAnswerDecidesAndIsAskedPerList) {
  WriteTwoAreas('1');
  // One answer is lower case and the other upper case. Both are taken at the first key, so each
  // question shows up in exactly one recorded wait.
  RunLists({'1', 'y', '1', 'N'});
  // The question was asked twice, on the progress window, in Window2Colors.
  const auto& waits = scripted::Current().waits;
  int questions = 0;
  for (const auto& w : waits) {
    if (RowText(w.page, 12, 9, 40) == "Include CD-ROM files in this list (Y/n)?") {
      ++questions;
      EXPECT_EQ(AttrAt(w.page, 12, 9), 0x70);   // normal 0 on 7
      EXPECT_EQ(AttrAt(w.page, 12, 44), 0x07);  // the "Y" in highlight 7 on 0
      EXPECT_EQ(RowText(w.page, 10, 7, 3), "┌──");
    }
  }
  EXPECT_EQ(questions, 2);
  // The second answer (N) holds for the list that was written last.
  EXPECT_NE(List("ALLFILES.TXT").find("* CD-ROM Area Files Not Listed"), std::string::npos);
}

TEST_F(CatalogueListTest, CdRomAnswerYesListsCdRomFiles) {
  WriteTwoAreas('1');
  // Enter counts as yes, the choice shown by the capital letter in "(Y/n)".
  RunLists({'1', key::kEnter});
  std::string list = List("ALLFILES.TXT");
  EXPECT_EQ(list.find("* CD-ROM Area Files Not Listed"), std::string::npos);
  EXPECT_NE(list.find("Off-Line DOOM.ZIP"), std::string::npos);
}

TEST_F(CatalogueListTest, OtherKeysAtTheCdRomQuestionBeep) {
  WriteTwoAreas('1');
  bbs.StartCycle();
  // Esc is refused here like any other wrong key, so the question can't be left without an answer.
  // The keys run out while it is still up, which is why RunLists, with its Esc for the menu,
  // doesn't fit.
  scripted::PushKeys({'1', 'x', key::kEsc});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunListsMenu(bbs.s()); }));
  const auto& waits = scripted::Current().waits;
  ASSERT_GE(waits.size(), 3u);
  // Still the question after the refused keys.
  EXPECT_EQ(RowText(waits.back().page, 12, 9, 40), "Include CD-ROM files in this list (Y/n)?");
  // The answer comes before the file is created, so an unanswered question leaves no list behind.
  EXPECT_FALSE(bbs.Exists("CORV/ALLFILES.TXT"));
}

TEST_F(CatalogueListTest, NoQuestionWithoutCdRomArea) {
  WriteTwoAreas('0');
  RunLists({'1'});
  // Looks at each recorded screen, since the question would be gone from the last one.
  for (const auto& w : scripted::Current().waits) EXPECT_NE(RowText(w.page, 12, 9, 8), "Include ");
  EXPECT_NE(List("ALLFILES.TXT").find("Off-Line DOOM.ZIP"), std::string::npos);
}

// F'Req matching: the line plus a backslash must equal the files path exactly.
struct FreqCase {
  std::string freqFile;
  bool requestable;
};

class FreqTest : public CatalogueListTest, public ::testing::WithParamInterface<FreqCase> {};

TEST_P(FreqTest, MatchesFilesPathExactly) {
  // Replaces the request list from SetUp before RunLists starts the cycle.
  bbs.WriteFile("BBS/FREQ.TXT", GetParam().freqFile);
  bbs.WriteAreas({{"Uploads", "C:\\BBS\\U\\FILES.BBS", "C:\\FILES\\UPLOAD\\", '0'}});
  WriteDatabase(bbs, {});
  RunLists({'1'});
  // Padding and line end are part of the search text, so the whole note line must match and not
  // just its first words.
  std::string note = Sp(8) + Left(GetParam().requestable ? kFreqNote : kNoFreqNote, 64) + "\r\n";
  EXPECT_NE(List("ALLFILES.TXT").find(note), std::string::npos) << GetParam().freqFile;
}

// "C:\FILES\UPLOAD" plus a backslash is the files path of the area. A line that already ends in a
// backslash becomes one with two and fails, and so does a blank before the line end.
INSTANTIATE_TEST_SUITE_P(
    Lines, FreqTest,
    ::testing::Values(FreqCase{"C:\\FILES\\UPLOAD\r\n", true},
                      FreqCase{"C:\\OTHER\nC:\\FILES\\UPLOAD", true},  // LF, no final line end
                      FreqCase{"C:\\FILES\\UPLOAD\\\r\n", false},      // trailing backslash
                      FreqCase{"c:\\files\\upload\r\n", false},        // letter case differs
                      FreqCase{"C:\\FILES\\UPLOAD \r\n", false},       // spaces are kept
                      FreqCase{"", false}));

TEST_F(CatalogueListTest, MissingFreqFileMakesNoAreaRequestable) {
  bbs.WriteConfig([] {
    auto items = StandardConfig();
    // Item 7 is the path of the request list. FREQ.TXT still exists and would match Utilities, so
    // the missing note shows that the configured name is used.
    items[7] = "C:\\BBS\\NOFREQ.TXT";
    return items;
  }());
  WriteTwoAreas();
  RunLists({'1'});
  std::string list = List("ALLFILES.TXT");
  EXPECT_EQ(list.find(kFreqNote), std::string::npos);
  EXPECT_NE(list.find(Sp(8) + Left(kNoFreqNote, 64)), std::string::npos);
}

TEST_F(CatalogueListTest, LongSysopNameIsCutToThirty) {
  auto items = StandardConfig();
  // Item 0 is the sysop name and item 1 the BBS name. Both lose their ends when cut, even the
  // sysop name, which is otherwise set to the right.
  items[0] = "A Sysop Name Of Forty Characters Is Long";
  items[1] = "A Bbs Name Of Forty Characters Is Long!!";
  bbs.WriteConfig(items);
  WriteTwoAreas();
  RunLists({'1'});
  std::string expected = cp437::FromUtf8(Sp(6) + "░ A Bbs Name Of Forty Characters - " +
                                         "A Sysop Name Of Forty Characte ░") +
                         "\r\n";
  EXPECT_NE(List("ALLFILES.TXT").find(expected), std::string::npos);
}

TEST_F(CatalogueListTest, ListIsReplacedWhole) {
  WriteTwoAreas();
  // The old file is far longer than the new list, so overwriting without truncation would leave a
  // run of x at the end, and appending would leave it at the start.
  bbs.WriteFile("CORV/ALLFILES.TXT", std::string(100000, 'x'));
  RunLists({'1'});
  std::string list = List("ALLFILES.TXT");
  EXPECT_EQ(list.find('x' + std::string(10, 'x')), std::string::npos);
  EXPECT_EQ(list.substr(0, 26), Sp(26));
}

TEST_F(CatalogueListTest, UnusableListNamesShowAnErrorAndOthersAreStillWritten) {
  auto items = StandardConfig();
  items[3] = "";                // no all-files list name
  items[4] = "..\\ONLINE.TXT";  // not a plain name
  bbs.WriteConfig(items);
  WriteTwoAreas();
  bbs.StartCycle();
  // "5" writes the lists and the FILES.BBS listings in one go. Each blank closes one error window,
  // and Esc leaves the menu that comes back.
  scripted::PushKeys({'5', ' ', ' ', key::kEsc});
  RunListsMenu(bbs.s());
  const auto& waits = scripted::Current().waits;
  ASSERT_EQ(waits.size(), 4u);  // menu, two error windows, menu
  EXPECT_NE(RowText(waits[1].page, 10, 1).find("No file name is set for the all-files list."),
            std::string::npos);
  EXPECT_NE(RowText(waits[2].page, 10, 1).find("The on-line list name ..\\ONLINE.TXT"),
            std::string::npos);
  // From the CORV directory the refused name would lead to the drive root, so that is where a
  // stray file is looked for.
  EXPECT_FALSE(bbs.Exists("ONLINE.TXT"));
  EXPECT_TRUE(bbs.Exists("CORV/OFFLINE.TXT"));
  EXPECT_TRUE(bbs.Exists("BBS/UTIL/FILES.BBS"));
}

}  // namespace
