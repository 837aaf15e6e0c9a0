// The duplicate check inside the review: matches on the first four
// characters, R, D and C, the replace rules and the old-file question.
#include <gtest/gtest.h>

#include <filesystem>

#include "adding/add_files.h"
#include "adding/adding_fixture.h"
#include "store/areas.h"
#include "support/archive_fixture.h"

namespace {

using namespace adding_test;

class DuplicateCheckTest : public ::testing::Test {
 protected:
  // Interactive adding of C:\UP\ with the given keys after the path prompt.
  void AddFromUp(std::initializer_list<KeyCode> keys) {
    Keys({'D'});
    TypePath("C:\\UP");
    Keys(keys);
    AddFiles(b.s(), b.run);
  }
  // The match lines of the key waits that showed one, in order.
  std::vector<std::string> MatchLines() {
    std::vector<std::string> lines;
    for (const auto& w : scripted::Current().waits)
      if (RowText(w.page, 22, 5, 6) == "Match:") lines.push_back(RowText(w.page, 22, 3, 62));
    return lines;
  }
  const Page& FirstMatchPage() {
    for (const auto& w : scripted::Current().waits)
      if (RowText(w.page, 22, 5, 6) == "Match:") return w.page;
    return LastSeen();
  }
  AddingBbs b;
};

TEST_F(DuplicateCheckTest, MatchesShareTheFirstFourCharactersOnly) {
  b.AddRecord("GAME11.ZIP");
  b.AddRecord("GAMMA.ZIP");
  b.AddRecord("GAMEBOX.ARJ");
  b.MakeFile("UP/GAME12.ZIP", 500);
  AddFromUp({key::kEnter, 'x', 'c', 'C'});
  const std::string game11 = "╡ Match:GAME11.ZIP   Replace w/new, Delete new, or Continue. ╞";
  const std::string gamebox = "╡ Match:GAMEBOX.ARJ  Replace w/new, Delete new, or Continue. ╞";
  // x beeps and waits again at the same match; GAMMA.ZIP never matches.
  EXPECT_EQ(MatchLines(), (std::vector<std::string>{game11, game11, gamebox}));
  const ColorSet& w = b.s().cfg.Window1Colors;
  const Page& p = FirstMatchPage();
  EXPECT_EQ(AttrAt(p, 22, 11), w.highlight.fg + 16 * w.highlight.bg);
  EXPECT_EQ(AttrAt(p, 22, 24), w.highlight.fg + 16 * w.highlight.bg);  // R
  EXPECT_EQ(AttrAt(p, 22, 25), w.normal.fg + 16 * w.normal.bg);
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"GAME12.ZIP"}));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

TEST_F(DuplicateCheckTest, ReplaceKeepsPathAvailabilityAndOldDescription) {
  b.AddRecord("GAME11.ZIP", 2, "C:\\FILES\\UTILS\\", '-', 111, "The old description");
  b.MakeFile("UP/GAME12.ZIP", 500);
  AddFromUp({key::kEnter, 'r'});
  EXPECT_TRUE(b.run.newFiles.empty());
  const Database& db = b.s().db;
  IndexRecord index;
  ASSERT_FALSE(ReadIndex(db, 1, index));
  EXPECT_EQ(index.name, "GAME12.ZIP  ");
  EXPECT_EQ(index.area, 2);
  EXPECT_EQ(index.masterRecord, 1);
  MasterRecord master;
  ASSERT_FALSE(ReadMaster(db, 1, master));
  EXPECT_EQ(master.name, "GAME12.ZIP  ");
  EXPECT_EQ(master.size, 500);
  EXPECT_EQ(master.availability, '-');
  EXPECT_EQ(TrimRight(master.path), "C:\\FILES\\UTILS\\");
  DescriptionRecord description;
  ASSERT_FALSE(ReadDescription(db, 1, description));
  EXPECT_EQ(TrimRight(description.Line(1)), "The old description");
  // The old file is not on disk: no question was asked.
  EXPECT_TRUE(WaitsShowing(11, 9, " The `replaced' file").empty());
  // The new file itself stays where it is.
  EXPECT_TRUE(b.bbs.Exists("UP/GAME12.ZIP"));
}

// A new archive with a FILE_ID.DIZ brings its description to the record it
// replaces, together with its own size; one without keeps the old text.
TEST(DuplicateReplaceTest, ReplacingArchiveBringsItsDescriptionAndSize) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> members;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"with FILE_ID.DIZ",
       {{"FILE_ID.DIZ", "Game 1.2 by Someone\r\nNow with sound\r\n"}},
       "Game 1.2 by Someone",
       "+Now with sound"},
      {"without", {{"README.TXT", "read me"}}, "The old description", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    AddingBbs fresh;
    fresh.AddRecord("GAME11.ZIP", 2, "C:\\FILES\\UTILS\\", '+', 111, "The old description");
    const std::string zip = archive_fixture::MakeZip(c.members);
    fresh.bbs.MakeDir("UP");
    fresh.bbs.WriteFile("UP/GAME12.ZIP", zip);
    Keys({'D'});
    TypePath("C:\\UP");
    Keys({key::kEnter, 'r'});
    AddFiles(fresh.s(), fresh.run);
    const MasterRecord master = fresh.MasterAt(1);
    EXPECT_EQ(master.name, "GAME12.ZIP  ");
    EXPECT_EQ(master.size, static_cast<std::int32_t>(zip.size()));
    const DescriptionRecord description = fresh.DescriptionAt(1);
    EXPECT_EQ(TrimRight(description.Line(1)), c.line1);
    EXPECT_EQ(TrimRight(description.Line(2)), c.line2);
    EXPECT_TRUE(fresh.run.newFiles.empty());
  }
}

TEST_F(DuplicateCheckTest, ReplaceOfAnEntryFarPastTheEndRenamesOnlyTheEntry) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\", '+', 111, "The old description");
  // A damaged entry: blanks where its master record number belongs.
  IndexRecord damaged = b.IndexAt(1);
  damaged.masterRecord = 0x20202020;
  ASSERT_FALSE(WriteIndex(b.s().db, 1, damaged));
  const std::string master = b.bbs.ReadFile("CORV/CORVDATA.BBS");
  const std::string description = b.bbs.ReadFile("CORV/DESCFILE.BBS");
  b.MakeFile("UP/GAME12.ZIP", 500);
  AddFromUp({key::kEnter, 'r'});
  const IndexRecord entry = b.IndexAt(1);
  EXPECT_EQ(entry.name, "GAME12.ZIP  ");
  EXPECT_EQ(entry.masterRecord, 0x20202020);
  // No record is written far past the end of the files (the sizes first:
  // a file grown by gigabytes is not read back).
  ASSERT_EQ(std::filesystem::file_size(b.bbs.Host("CORV/CORVDATA.BBS")), master.size());
  ASSERT_EQ(std::filesystem::file_size(b.bbs.Host("CORV/DESCFILE.BBS")), description.size());
  EXPECT_EQ(b.bbs.ReadFile("CORV/CORVDATA.BBS"), master);
  EXPECT_EQ(b.bbs.ReadFile("CORV/DESCFILE.BBS"), description);
}

TEST_F(DuplicateCheckTest, ReplacedOldFileCanBeDeletedAtTheEndOfThePass) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.MakeFile("FILES/GAMES/GAME11.ZIP");
  b.MakeFile("UP/GAME12.ZIP");
  AddFromUp({key::kEnter, 'R', 'x', 'd'});
  EXPECT_EQ(
      WaitsShowing(11, 9, " The `replaced' file still exists in your BBS file directory.  ").size(),
      2u);
  EXPECT_EQ(RowText(scripted::Current().waits.back().page, 22, 3, 35),
            "╡ Press Move, Delete, or Nothing. ╞");
  EXPECT_FALSE(b.bbs.Exists("FILES/GAMES/GAME11.ZIP"));
  EXPECT_TRUE(b.bbs.Exists("UP/GAME12.ZIP"));
  EXPECT_TRUE(b.run.newFiles.empty());
}

// A queued deletion that fails names the file and the system's reason (a
// directory where the old file was: unlink refuses it even for root).
TEST_F(DuplicateCheckTest, AFailedDeletionSaysWhy) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.bbs.MakeDir("FILES/GAMES/GAME11.ZIP");
  b.MakeFile("UP/GAME12.ZIP");
  AddFromUp({key::kEnter, 'R', 'd', ' '});
  EXPECT_TRUE(scripted::Current().keys.empty());
  const Page& p = LastSeen();
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += RowText(p, row, 1, 80) + "\n";
  EXPECT_NE(shown.find("File Error"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Can't delete C:\\FILES\\GAMES\\GAME11.ZIP:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Is a directory."), std::string::npos) << shown;
  EXPECT_TRUE(b.bbs.Exists("FILES/GAMES/GAME11.ZIP"));
}

TEST_F(DuplicateCheckTest, ReplacedOldFileCanBeMoved) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.MakeFile("FILES/GAMES/GAME11.ZIP");
  b.bbs.MakeDir("ATTIC");
  b.MakeFile("UP/GAME12.ZIP");
  Keys({'D'});
  TypePath("C:\\UP");
  Keys({key::kEnter, 'R', 'm', key::kCtrlHome, key::kCtrlEnd});
  Text("c:\\attic\\game11.zip");
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(b.bbs.Exists("ATTIC/game11.zip") || b.bbs.Exists("ATTIC/GAME11.ZIP"));
  EXPECT_FALSE(b.bbs.Exists("FILES/GAMES/GAME11.ZIP"));
}

TEST_F(DuplicateCheckTest, DeleteQueuesTheNewFileNotTheOldOne) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.MakeFile("FILES/GAMES/GAME11.ZIP");
  b.MakeFile("UP/GAME12.ZIP");
  AddFromUp({key::kEnter, 'D'});
  EXPECT_FALSE(b.bbs.Exists("UP/GAME12.ZIP"));
  EXPECT_TRUE(b.bbs.Exists("FILES/GAMES/GAME11.ZIP"));
  EXPECT_TRUE(b.run.newFiles.empty());
  EXPECT_EQ(b.IndexAt(1).name, "GAME11.ZIP  ");
}

TEST_F(DuplicateCheckTest, ShortNamesMatchOnlyTheSameShortName) {
  // "AB" padded with blanks matches only another "AB", which the known-file test passes over.
  b.AddRecord("ABCD.ZIP");
  b.AddRecord("AB.ZIP");
  b.MakeFile("UP/AB", 1);
  AddFromUp({key::kEnter});
  EXPECT_TRUE(MatchLines().empty());
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"AB"}));
}

TEST_F(DuplicateCheckTest, ListingReplaceTakesTheNewDescription) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\", '+', 1, "Old text");
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/FILES.BBS",
                  std::string(10, '\n') + "GAME12.ZIP   New text\r\n+second line\r\n");
  Keys({'F'});
  TypePath("C:\\UP");
  Keys({key::kEnter, 'R'});
  AddFiles(b.s(), b.run);
  const DescriptionRecord description = b.DescriptionAt(1);
  EXPECT_EQ(TrimRight(description.Line(1)), "New text");
  EXPECT_EQ(TrimRight(description.Line(2)), "+second line");
  const MasterRecord master = b.MasterAt(1);
  EXPECT_EQ(master.name, "GAME12.ZIP  ");
  EXPECT_EQ(master.size, 0);  // listed but not present: off-line, size 0
  EXPECT_EQ(master.availability, '+');
}

}  // namespace
