// The duplicate check by content inside the review: an upload whose size
// and SHA-256 equal a record's, or an earlier upload's of the same pass, is
// offered for replacing, deleting or adding whatever its name.
#include <gtest/gtest.h>

#include <algorithm>

#include "adding/add_files.h"
#include "adding/adding_fixture.h"
#include "adding/adding_windows.h"
#include "adding/duplicate_check.h"
#include "editor/add_commands.h"
#include "fsys/fsys.h"
#include "platform/content_hash.h"

namespace {

using namespace adding_test;

const std::string kDoom = "The bytes of DOOM 1.9 shareware";

class ContentDuplicateTest : public ::testing::Test {
 protected:
  // A record whose block holds the SHA-256 of the given content.
  void AddRecordHolding(const std::string& name, const std::string& path,
                        const std::string& content) {
    const std::int32_t n = b.s().db.indexCount + 1;
    b.AddRecord(name, 1, path, '+', static_cast<std::int32_t>(content.size()), "Old text");
    b.bbs.WriteFile("hash.tmp", content);
    const std::optional<ContentHash> hash = HashHostFile(b.bbs.Host("hash.tmp"));
    ASSERT_TRUE(hash);
    MasterRecord master = b.MasterAt(n);
    RecordExtension block;
    block.sha256 = hash->sha256;
    WriteExtension(master, block);
    ASSERT_FALSE(WriteMaster(b.s().db, n, master));
  }
  void Upload(const std::string& name, const std::string& content) {
    b.bbs.MakeDir("UP");
    b.bbs.WriteFile("UP/" + name, content);
  }
  // Interactive adding of C:\UP\ with the given keys after the path prompt.
  void AddFromUp(std::initializer_list<KeyCode> keys) {
    Keys({'D'});
    TypePath("C:\\UP");
    Keys(keys);
    AddFiles(b.s(), b.run);
  }
  AddingBbs b;
};

// Row 22 inside the frame (columns 3-76) of every key wait that showed the
// content line, in order.
std::vector<std::string> ContentLines() {
  std::vector<std::string> lines;
  for (const auto& w : scripted::Current().waits)
    if (RowText(w.page, 22, 5, 12) == "Same content") lines.push_back(RowText(w.page, 22, 3, 74));
  return lines;
}

// The line as it stands on the frame: the frame's "═" after it to column 76.
std::string OnFrame(const std::string& line) {
  std::size_t columns = 0;
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
  std::string framed = line;
  for (; columns < 74; ++columns) framed += "═";
  return framed;
}

TEST_F(ContentDuplicateTest, TheLineNamesTheHolderAndOtherKeysBeep) {
  AddRecordHolding("DOOM19S.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  Upload("SHAREWAR.ZIP", kDoom);
  AddFromUp({key::kEnter, 'x', 'C'});
  const std::string line =
      OnFrame("╡ Same content as GAMES\\DOOM19S.ZIP Replace, Delete new, or Continue. ╞");
  // x beeps and waits again on the same line; the line ends inside the frame.
  EXPECT_EQ(ContentLines(), (std::vector<std::string>{line, line}));
  const ColorSet& w = b.s().cfg.Window1Colors;
  const Page& p = scripted::Current().waits[WaitsShowing(22, 5, "Same content")[0]].page;
  EXPECT_EQ(AttrAt(p, 22, 21), w.highlight.fg + 16 * w.highlight.bg);  // the holder
  EXPECT_EQ(AttrAt(p, 22, 39), w.highlight.fg + 16 * w.highlight.bg);  // R
  EXPECT_EQ(AttrAt(p, 22, 40), w.normal.fg + 16 * w.normal.bg);
  // C adds it, with the hash the check read for its record.
  ASSERT_EQ(NewNames(b.run), (std::vector<std::string>{"SHAREWAR.ZIP"}));
  EXPECT_TRUE(b.run.newFiles[0].extension.sha256);
  EXPECT_EQ(b.IndexAt(1).name, "DOOM19S.ZIP ");
  // The frame under the line is whole again after the answer.
  EXPECT_EQ(RowText(b.s().con.pages[3], 22, 68, 9), "═════════");
  EXPECT_TRUE(scripted::Current().keys.empty());
}

TEST_F(ContentDuplicateTest, ReplaceGivesTheRecordTheNewNameAndKeepsItsPlace) {
  AddRecordHolding("DOOM19S.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  Upload("SHAREWAR.ZIP", kDoom);
  AddFromUp({key::kEnter, 'r'});
  EXPECT_TRUE(b.run.newFiles.empty());
  EXPECT_EQ(b.IndexAt(1).name, "SHAREWAR.ZIP");
  EXPECT_EQ(b.IndexAt(1).area, 1);
  const MasterRecord master = b.MasterAt(1);
  EXPECT_EQ(master.name, "SHAREWAR.ZIP");
  EXPECT_EQ(TrimRight(master.path), "C:\\FILES\\GAMES\\");
  EXPECT_EQ(master.size, static_cast<std::int32_t>(kDoom.size()));
  // The record still knows its content, now under its new name.
  const std::optional<RecordExtension> block = ReadExtension(master);
  ASSERT_TRUE(block && block->sha256);
  EXPECT_EQ(*block->sha256, HashHostFile(b.bbs.Host("UP/SHAREWAR.ZIP"))->sha256);
  EXPECT_EQ(TrimRight(b.DescriptionAt(1).Line(1)), "Old text");
  EXPECT_TRUE(b.bbs.Exists("UP/SHAREWAR.ZIP"));
}

TEST_F(ContentDuplicateTest, DeleteQueuesTheNewFileAndLeavesTheRecord) {
  AddRecordHolding("DOOM19S.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  b.bbs.MakeDir("FILES/GAMES");
  b.bbs.WriteFile("FILES/GAMES/DOOM19S.ZIP", kDoom);
  Upload("SHAREWAR.ZIP", kDoom);
  AddFromUp({key::kEnter, 'd'});
  EXPECT_TRUE(b.run.newFiles.empty());
  EXPECT_FALSE(b.bbs.Exists("UP/SHAREWAR.ZIP"));
  EXPECT_TRUE(b.bbs.Exists("FILES/GAMES/DOOM19S.ZIP"));
  EXPECT_EQ(b.IndexAt(1).name, "DOOM19S.ZIP ");
}

// Equal size is not equal content, and a record without a hash is known by
// its name only.
TEST_F(ContentDuplicateTest, OtherContentOrNoHashShowsNoLine) {
  AddRecordHolding("DOOM19S.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  b.AddRecord("QUAKE.ZIP", 1, "C:\\FILES\\GAMES\\", '+', 5);
  std::string other = kDoom;
  other.back() = '!';
  Upload("SHAREWAR.ZIP", other);
  Upload("ARENA.ZIP", "quake");
  AddFromUp({key::kEnter, key::kEnter});
  EXPECT_TRUE(ContentLines().empty());
  std::vector<std::string> names = NewNames(b.run);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ARENA.ZIP", "SHAREWAR.ZIP"}));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

TEST_F(ContentDuplicateTest, ALongHolderLosesItsStartToFitTheFrame) {
  AddRecordHolding("DOOMSHAR.ZIP", "C:\\FILES\\SHOOTERS\\", kDoom);
  Upload("SHAREWAR.ZIP", kDoom);
  AddFromUp({key::kEnter, 'c'});
  EXPECT_EQ(ContentLines(),
            (std::vector<std::string>{
                "╡ Same content as HOOTERS\\DOOMSHAR.ZIP Replace, Delete new, or Continue. ╞"}));
}

// An area's Import and a long-named upload given its DOS name go through
// the same check.
TEST_F(ContentDuplicateTest, AnAreaImportAndARenamedUploadAreCheckedToo) {
  AddRecordHolding("DOOM19S.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  b.bbs.MakeDir("FILES/UTILS");
  b.bbs.WriteFile("FILES/UTILS/Id Shareware.zip", kDoom);
  b.ChooseArea(2);
  b.run.kind = AddKind::areaImport;
  b.run.source = AddSource::directory;
  Keys({key::kEnter, 'd'});  // IDSHAREW.ZIP, then the content line
  DrawSearchWindow(b.s());   // as the editor's Import draws it
  AddFiles(b.s(), b.run);
  EXPECT_EQ(ContentLines(),
            (std::vector<std::string>{OnFrame(
                "╡ Same content as GAMES\\DOOM19S.ZIP Replace, Delete new, or Continue. ╞")}));
  EXPECT_TRUE(b.run.newFiles.empty());
  EXPECT_FALSE(b.bbs.Exists("FILES/UTILS/IDSHAREW.ZIP"));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

// An Import over every area reads the records' contents once: a file one
// area's pass appended is known to the next area's pass all the same.
TEST(ContentDuplicateImportTest, AFileAnEarlierAreaAddedIsKnownByItsContent) {
  AddingBbs b({{"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
               {"Utils", "C:\\BBS\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'}});
  b.bbs.MakeDir("FILES/GAMES");
  b.bbs.MakeDir("FILES/UTILS");
  b.bbs.WriteFile("FILES/GAMES/DOOM19S.ZIP", kDoom);
  b.bbs.WriteFile("FILES/UTILS/SHAREWAR.ZIP", kDoom);
  Keys({key::kEnter, key::kEnter, 'd', ' '});
  ImportAllAreas(b.s());
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(ContentLines(),
            (std::vector<std::string>{OnFrame(
                "╡ Same content as GAMES\\DOOM19S.ZIP Replace, Delete new, or Continue. ╞")}));
  EXPECT_EQ(b.s().db.indexCount, 1);
  EXPECT_FALSE(b.bbs.Exists("FILES/UTILS/SHAREWAR.ZIP"));
  // The record got the hash the review read.
  const std::optional<RecordExtension> block = ReadExtension(b.MasterAt(1));
  ASSERT_TRUE(block && block->sha256);
  EXPECT_EQ(*block->sha256, HashHostFile(b.bbs.Host("FILES/GAMES/DOOM19S.ZIP"))->sha256);
}

// A pass reviews its files in one ReviewedFile: the hash the check read for
// the last file never goes to a record the next one replaces.
TEST_F(ContentDuplicateTest, AnOlderVersionReplacedGetsNoHashOfAnotherFile) {
  b.AddRecord("GAME11.ZIP", 1, "C:\\FILES\\GAMES\\");
  b.MakeFile("UP/GAME12.ZIP", 500);
  b.s().scanDirectory = "C:\\UP\\";
  b.run.source = AddSource::directory;
  ReviewedFile file;
  ASSERT_EQ(FindFirst(b.s().dos, file.entry, "C:\\UP\\GAME12.ZIP", 32), 0);
  file.content = ContentHash{};
  file.content->sha256.fill(7);  // what the last file of the pass left
  Keys({'R'});
  EXPECT_EQ(CheckDuplicates(b.s(), b.run, PassIndexTable(b.s(), b.run), file),
            DuplicateOutcome::replaced);
  const MasterRecord master = b.MasterAt(1);
  EXPECT_EQ(master.name, "GAME12.ZIP  ");
  const std::optional<RecordExtension> block = ReadExtension(master);
  ASSERT_TRUE(block);
  EXPECT_FALSE(block->sha256);
}

// A record an older version replaced holds another file: its old content
// is no longer known (the long-named upload is reviewed after GAME12.ZIP).
TEST_F(ContentDuplicateTest, ARecordReplacedByAnOlderVersionNoLongerHoldsItsOldContent) {
  AddRecordHolding("GAME11.ZIP", "C:\\FILES\\GAMES\\", kDoom);
  Upload("GAME12.ZIP", "game 1.2");
  Upload("Other copy.zip", kDoom);
  AddFromUp({key::kEnter, 'R', key::kEnter});
  EXPECT_TRUE(ContentLines().empty());
  EXPECT_EQ(b.IndexAt(1).name, "GAME12.ZIP  ");
  EXPECT_EQ(NewNames(b.run), (std::vector<std::string>{"OTHERCOP.ZIP"}));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

// Uploads of equal content in one pass are told apart by name only: the
// content check is against the records.
TEST_F(ContentDuplicateTest, TwoEqualUploadsOfOnePassAreBothAdded) {
  Upload("FIRST.ZIP", kDoom);
  Upload("SECOND.ZIP", kDoom);
  AddFromUp({key::kEnter, key::kEnter});
  EXPECT_TRUE(ContentLines().empty());
  std::vector<std::string> names = NewNames(b.run);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST.ZIP", "SECOND.ZIP"}));
  EXPECT_TRUE(scripted::Current().keys.empty());
}

}  // namespace
