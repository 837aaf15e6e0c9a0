// The directory source of AddFiles through the scripted device: the opening
// dialogue, the path prompt, the known-file test, the review with its four
// choices, the move prompt, the deletion queue and the error windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "adding/add_files.h"
#include "adding/adding_fixture.h"
#include "fsys/fsys.h"
#include "store/areas.h"

namespace {

using namespace adding_test;

// The names of a directory in the order the directory search gives them.
std::vector<std::string> SearchOrder(State& s, const std::string& pattern) {
  std::vector<std::string> names;
  FindEntry e;
  for (int r = FindFirst(s.dos, e, pattern, 32); r == 0; r = FindNext(s.dos, e))
    names.push_back(TrimRight(e.name));
  return names;
}

// Pushes one review key per file of the directory, chosen by name (Esc when absent).
// Files in skip are never reviewed and get no key.
void ReviewKeys(State& s, const std::string& pattern, const std::map<std::string, KeyCode>& choice,
                const std::vector<std::string>& skip = {}) {
  for (const std::string& name : SearchOrder(s, pattern)) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    auto it = choice.find(name);
    Keys({it == choice.end() ? key::kEsc : it->second});
  }
}

class DirectoryPassTest : public ::testing::Test {
 protected:
  void StartInteractive(const std::string& path) {
    Keys({'d'});
    TypePath(path);
  }
  AddingBbs b;
};

TEST_F(DirectoryPassTest, KnownFilesAndListingsArePassedOverAndCaseMatters) {
  b.AddRecord("KNOWN.ZIP");
  b.AddRecord("game.zip");  // differs from GAME.ZIP only in case
  for (const char* n : {"KNOWN.ZIP", "GAME.ZIP", "FILES.BBS", "FILES.BAK", "NEW.ARJ"})
    b.MakeFile(std::string("UP/") + n);
  StartInteractive("C:\\UP");
  ReviewKeys(b.s(), "C:\\UP\\*.*", {{"GAME.ZIP", key::kEnter}, {"NEW.ARJ", key::kEnter}},
             {"KNOWN.ZIP", "FILES.BBS", "FILES.BAK"});
  AddFiles(b.s(), b.run);
  EXPECT_FALSE(b.run.aborted);
  std::vector<std::string> names = NewNames(b.run);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GAME.ZIP", "NEW.ARJ"}));
  // Only those two were ever shown for review.
  int reviews = 0;
  for (const auto& w : scripted::Current().waits)
    if (RowText(w.page, 22, 3, 20).find("ENTER-Add") != std::string::npos) ++reviews;
  EXPECT_EQ(reviews, 2);
  EXPECT_TRUE(scripted::Current().keys.empty());
  // The upload of a known name is told on the pass's progress line.
  EXPECT_FALSE(WaitsShowing(5, 41, "1 known name passed over").empty());
}

// An area's Import passes over the area's own files: nothing to tell.
TEST_F(DirectoryPassTest, AnAreaImportDoesNotCountItsOwnFilesAsPassedOver) {
  b.AddRecord("KNOWN.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.MakeFile("FILES/GAMES/KNOWN.ZIP");
  b.MakeFile("FILES/GAMES/NEW.ZIP");
  b.ChooseArea(1);
  b.run.kind = AddKind::areaImport;
  b.run.source = AddSource::directory;
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  ASSERT_EQ(NewNames(b.run), std::vector<std::string>{"NEW.ZIP"});
  for (const auto& w : scripted::Current().waits)
    EXPECT_EQ(RowText(w.page, 5, 41, 10).find("known"), std::string::npos);
}

// Two host files whose names differ only in case are one DOS name: the
// pass reviews and adds it once.
TEST_F(DirectoryPassTest, OneDosNameSeenTwiceIsReviewedOnce) {
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/dup.zip", "a");
  b.bbs.WriteFile("UP/DUP.ZIP", "bb");
  ASSERT_EQ(SearchOrder(b.s(), "C:\\UP\\*.*"), (std::vector<std::string>{"DUP.ZIP", "DUP.ZIP"}));
  StartInteractive("C:\\UP");
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(WaitsShowing(9, 25, "DUP.ZIP").size(), 1u);
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"DUP.ZIP"}));
}

TEST_F(DirectoryPassTest, ReviewLineShowsTheFileUnderTheHeader) {
  b.MakeFile("UP/ONE.ZIP", 1234);
  StartInteractive("c:\\up  ");
  Keys({key::kEsc});
  AddFiles(b.s(), b.run);
  EXPECT_EQ(b.s().scanDirectory, "C:\\UP\\");
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 3, 3, 27), "╡ Searching For New Files ╞");
  EXPECT_EQ(RowText(p, 4, 4, 17), "Path:C:\\UP\\*.*   ");
  EXPECT_EQ(RowText(p, 7, 15, 49), "Available  File Name       Size      Date   Time ");
  EXPECT_EQ(RowText(p, 9, 15, 34), "    +     ONE.ZIP             1234");
  EXPECT_EQ(RowText(p, 22, 3, 50), "╡ Press ENTER-Add, Delete, Move, or ESC-To Skip. ╞");
  const ColorSet& w = b.s().cfg.Window1Colors;
  EXPECT_EQ(AttrAt(p, 9, 19), w.highlight.fg + 16 * w.highlight.bg);
  EXPECT_EQ(AttrAt(p, 22, 11), w.highlight.fg + 16 * w.highlight.bg);  // "ENTER"
  EXPECT_EQ(AttrAt(p, 22, 16), w.normal.fg + 16 * w.normal.bg);        // "-Add"
  EXPECT_TRUE(b.run.newFiles.empty());
}

TEST_F(DirectoryPassTest, DeletesExactlyTheChosenFilesWhenThePassEnds) {
  for (const char* n : {"A1.ZIP", "A2.ZIP", "A3.ZIP", "A4.ZIP", "A5.ZIP"})
    b.MakeFile(std::string("UP/") + n);
  const std::map<std::string, KeyCode> choice = {
      {"A1.ZIP", 'D'}, {"A3.ZIP", 'd'}, {"A5.ZIP", 'D'}, {"A2.ZIP", key::kEnter}};
  StartInteractive("C:\\UP");
  // At every review an Alt+D exit counts the files still on disk: the
  // deletions wait for the end of the pass.
  std::vector<int> present;
  scripted::Current().shellAction = [&](const std::string&) {
    int n = 0;
    for (const char* f : {"A1.ZIP", "A2.ZIP", "A3.ZIP", "A4.ZIP", "A5.ZIP"})
      n += b.bbs.Exists(std::string("UP/") + f);
    present.push_back(n);
    return 0;
  };
  for (const std::string& name : SearchOrder(b.s(), "C:\\UP\\*.*")) {
    auto it = choice.find(name);
    Keys({key::kAltD, it == choice.end() ? key::kEsc : it->second});
  }
  AddFiles(b.s(), b.run);
  EXPECT_EQ(present, (std::vector<int>{5, 5, 5, 5, 5}));
  for (const char* n : {"A1.ZIP", "A3.ZIP", "A5.ZIP"})
    EXPECT_FALSE(b.bbs.Exists(std::string("UP/") + n)) << n;
  for (const char* n : {"A2.ZIP", "A4.ZIP"}) EXPECT_TRUE(b.bbs.Exists(std::string("UP/") + n)) << n;
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"A2.ZIP"}));
  EXPECT_TRUE(b.run.deletionQueue.empty());
}

TEST_F(DirectoryPassTest, EscAtTheMovePromptBringsTheFileBack) {
  b.MakeFile("UP/MOVE.ZIP");
  StartInteractive("C:\\UP");
  Keys({'M', key::kEsc, key::kEnter});
  AddFiles(b.s(), b.run);
  // The move prompt was shown on page 1, then the same file was reviewed again.
  auto prompts =
      WaitsShowing(11, 9, "  Enter The Drive/Directory Where This File Should Be Moved To ");
  ASSERT_EQ(prompts.size(), 1u);
  const auto& waits = scripted::Current().waits;
  ASSERT_GT(waits.size(), static_cast<std::size_t>(prompts[0] + 1));
  EXPECT_EQ(RowText(waits[prompts[0] + 1].page, 9, 25, 8), "MOVE.ZIP");
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"MOVE.ZIP"}));
  EXPECT_TRUE(b.bbs.Exists("UP/MOVE.ZIP"));
}

TEST_F(DirectoryPassTest, MoveTakesTheTypedDestinationAndFailureLeavesTheFile) {
  b.MakeFile("UP/GOOD.ZIP");
  b.MakeFile("UP/BAD.ZIP");
  b.MakeFile("DEST/TAKEN.ZIP");
  StartInteractive("C:\\UP");
  for (const std::string& name : SearchOrder(b.s(), "C:\\UP\\*.*")) {
    Keys({'M', key::kCtrlEnd});
    Text(name == "GOOD.ZIP" ? "c:\\dest\\good.zip" : "C:\\DEST\\TAKEN.ZIP");
    Keys({key::kEnter, ' '});
  }
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.bbs.Exists("DEST/GOOD.ZIP"));
  EXPECT_FALSE(b.bbs.Exists("UP/GOOD.ZIP"));
  EXPECT_TRUE(b.bbs.Exists("UP/BAD.ZIP"));
  // The failure says why, in the system's words.
  EXPECT_EQ(WaitsShowing(21, 17, "ERROR trying to move file! File exists.").size(), 1u);
  EXPECT_TRUE(b.run.newFiles.empty());
}

// A destination that is a directory takes the file under its own name; a
// missing one is made after the copy screens' question.
TEST(DirectoryPassMoveTest, MoveIntoADirectory) {
  struct Case {
    const char* typed;
    std::vector<KeyCode> answer;  // to the directory question
    const char* movedTo;          // "" when the file stays
  } cases[] = {
      {"C:\\OLD\\", {}, "OLD/GAME.ZIP"},
      {"c:\\old", {}, "OLD/GAME.ZIP"},
      {"C:\\OLD\\KEPT.ZIP", {}, "OLD/KEPT.ZIP"},
      {"C:\\NEW\\SUB\\", {'x', 'c'}, "NEW/SUB/GAME.ZIP"},
      {"C:\\NEW\\SUB\\G.ZIP", {'C'}, "NEW/SUB/G.ZIP"},
      {"C:\\NEW\\SUB\\", {key::kEsc}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    scripted::Reset();
    AddingBbs fresh;
    fresh.MakeFile("UP/GAME.ZIP");
    fresh.bbs.MakeDir("OLD");
    Keys({'d'});
    TypePath("C:\\UP");
    Keys({'M', key::kCtrlEnd});
    Text(c.typed);
    Keys({key::kEnter});
    for (KeyCode k : c.answer) Keys({k});
    // After a move any key; after Esc the review again, skipped with Esc.
    Keys({*c.movedTo ? KeyCode{' '} : key::kEsc});
    AddFiles(fresh.s(), fresh.run);
    EXPECT_TRUE(scripted::Current().keys.empty());
    EXPECT_EQ(fresh.bbs.Exists("UP/GAME.ZIP"), !*c.movedTo);
    EXPECT_TRUE(!*c.movedTo || fresh.bbs.Exists(c.movedTo));
    EXPECT_FALSE(fresh.bbs.Exists("GAME.ZIP"));
    EXPECT_FALSE(fresh.bbs.Exists("OLD/OLD"));
    const bool asked = !c.answer.empty();
    EXPECT_EQ(WaitsShowing(16, 25, "  Sub-Directory Does Not Exist  ").empty(), !asked);
    EXPECT_EQ(scripted::Current().beeps, c.answer.size() > 1 ? 1 : 0);
    EXPECT_TRUE(*c.movedTo || !fresh.bbs.Exists("NEW"));
  }
}

TEST_F(DirectoryPassTest, CdRomAreaImportShowsAndStoresTheAtSign) {
  b.MakeFile("CD/DISC.ZIP");
  b.ChooseArea(3);
  b.run.kind = AddKind::areaImport;
  b.run.source = AddSource::directory;
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_EQ(RowText(LastSeen(), 9, 19, 1), "@");
  ASSERT_EQ(b.run.newFiles.size(), 1u);
  EXPECT_EQ(b.run.newFiles[0].availability, '@');
  EXPECT_EQ(b.s().scanDirectory, "C:\\CD\\");
}

struct ErrorCase {
  const char* path;
  const char* message;
};

class SearchErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SearchErrorTest, ShowsTheMessageAndAborts) {
  AddingBbs b;
  b.bbs.MakeDir("EMPTY");
  Keys({'D'});
  TypePath(GetParam().path);
  Keys({' '});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_EQ(RowText(LastSeen(), 11, 18, 45), GetParam().message);
  EXPECT_EQ(RowText(LastSeen(), 15, 18, 45), "          Press Any Key To Continue.         ");
  // Afterwards the window's place is blanked in the search window's background.
  const int bg = b.s().cfg.Window1Colors.normal.bg;
  const Page& after = b.s().con.pages[3];
  EXPECT_EQ(RowText(after, 11, 16, 55), std::string(55, ' '));
  EXPECT_EQ(AttrAt(after, 11, 16), bg + 16 * bg);
  EXPECT_EQ(AttrAt(after, 17, 70), bg + 16 * bg);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SearchErrorTest,
    ::testing::Values(ErrorCase{"C:\\NOWHERE", "Error!  Specified path is invalid.           "},
                      ErrorCase{"C:\\EMPTY", "Error!  No files found.                      "}));

TEST(OpeningDialogueTest, EscAndEmptyPathAbortWithoutAPass) {
  AddingBbs b;
  Keys({'x', key::kEsc});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_EQ(scripted::Current().beeps, 1);
  EXPECT_EQ(RowText(LastSeen(), 15, 18, 46), "Add from Directory, FILES.BBS, or ESC to exit.");

  Keys({'f', key::kEsc});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_EQ(b.run.source, AddSource::listing);
  // The path prompt offered the start-up directory.
  EXPECT_EQ(RowText(LastSeen(), 13, 9, 8), "C:\\CORV\\");
  EXPECT_EQ(RowText(LastSeen(), 11, 9, 63),
            "    Enter The Full Path To FILES.BBS That Needs To Be Added    ");
}

TEST(OpeningDialogueTest, DiskettePathShowsTheReminder) {
  AddingBbs b;
  Keys({'D'});
  TypePath("a:\\incoming");
  Keys({' ', ' '});
  AddFiles(b.s(), b.run);
  EXPECT_EQ(b.s().scanDirectory, "A:\\INCOMING\\");
  EXPECT_EQ(WaitsShowing(11, 18, "   Make sure the correct disk is in the drive.  ").size(), 1u);
  EXPECT_EQ(WaitsShowing(15, 35, "Press Any Key... ").size(), 1u);
}

TEST(KnownFileScaleTest, TenThousandNewFilesAgainstAHundredThousandRecords) {
  AddingBbs b;
  // The index in one piece: 100,000 records, none of them matching.
  std::string index;
  for (int k = 1; k <= 100000; ++k) {
    IndexRecord r;
    r.area = 1;
    r.name = PadRight("OLD" + std::to_string(k) + ".ZIP", 12);
    r.masterRecord = k;
    std::uint8_t bytes[kIndexLength];
    EncodeIndex(r, bytes);
    index.append(reinterpret_cast<const char*>(bytes), kIndexLength);
  }
  b.bbs.WriteFile("CORV/CORVDATA.IDX", index);
  b.s().db.indexCount = 100000;
  b.bbs.MakeDir("BIG");
  for (int i = 0; i < 10000; ++i) b.MakeFile("BIG/N" + std::to_string(i) + ".ZIP", 1);
  b.MakeFile("BIG/OLD77.ZIP");  // known
  b.ChooseArea(1);
  b.run.area.filesPath = PadRight("C:\\BIG\\", 64);
  b.run.kind = AddKind::areaImport;
  for (int i = 0; i < 10000; ++i) Keys({key::kEsc});
  auto start = std::chrono::steady_clock::now();
  AddFiles(b.s(), b.run);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(scripted::Current().keys.empty());  // exactly the 10,000 new files were reviewed
  EXPECT_FALSE(b.run.aborted);
  EXPECT_LT(seconds, TimeLimit(3.0));
}

}  // namespace

namespace {

TEST(AreaImportDirectoryTest, AnAreaWithoutAFilesDirectoryIsPassedOver) {
  adding_test::AddingBbs b({{"No directory", "", "", '0'}});
  b.MakeFile("CORV/STRAY.ZIP");  // would be found if the blank path meant the current directory
  b.ChooseArea(1);
  b.run.kind = AddKind::areaImport;
  b.run.source = AddSource::directory;
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.run.aborted);
  EXPECT_TRUE(scripted::Current().waits.empty());
}

}  // namespace
