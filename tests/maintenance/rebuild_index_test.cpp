// Re-creating the index: area matching, what is indexed, the progress line
// and an interrupted rewrite.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "maintenance_fixture.h"
#include "platform/keys.h"
#include "store/database.h"
#include "store/records.h"
#include "support/full_disk.h"

namespace {

using namespace fixture;

class RebuildIndexTest : public MaintenanceTest {
 protected:
  // The window of main menu item 6, as the menu draws it, then the job.
  void RunFromWindow() {
    s().con.CopyPage(1, 2);
    s().con.SetPages(3, 3);
    RebuildIndex(s());
  }
  std::string Row13() { return RowText(s().con.pages[3], 13, 16, 52); }
};

TEST_F(RebuildIndexTest, GivesEachRecordTheLowestExactlyMatchingArea) {
  literal::Files f;
  f.areas = Area("C:\\A\\", 1) + Area("C:\\B\\", 2) + Area("C:\\A\\", 3) + Area("c:\\b\\", 4) +
            Area("C:\\T\\   ", 5);
  struct Row {
    std::string path, name;
    std::int16_t area;
  };
  const std::vector<Row> rows = {
      {"C:\\A\\", "ONE.ZIP", 1},  // areas 1 and 3 share the directory
      {"C:\\B\\", "TWO.ZIP", 2},
      {"c:\\b\\", "THREE.ZIP", 4},  // only the lower-case area matches
      {"C:\\b\\", "FOUR.ZIP", 0},   // letter case differs from every area
      {"None", "FIVE.ZIP", 0},
      {"C:\\T\\", "SIX.ZIP", 5},        // trailing blanks of the area text do not count
      {"C:\\A\\", ::DeletedName(), 1},  // deleted before the last record in use
      {"C:\\B\\", "EIGHT.ZIP", 2},
      {"C:\\A\\", ::DeletedName(), 1},  // deleted at the end: not indexed
  };
  for (std::size_t n = 0; n < rows.size(); ++n)
    f.master += Master('+', rows[n].path, rows[n].name, 10, static_cast<int>(n));
  for (int k = 1; k <= 20; ++k) f.index += Index(3, "OLD", k);  // a longer, stale index
  Load(f);
  ASSERT_EQ(s().db.masterCount, 8);
  RunFromWindow();

  std::string index = IndexFile();
  ASSERT_EQ(index.size(), 8u * 18);
  EXPECT_EQ(s().db.indexCount, 8);
  for (std::int32_t k = 1; k <= 8; ++k) {
    EXPECT_EQ(AreaOfEntry(index, k), rows[k - 1].area) << k;
    EXPECT_EQ(NameOfEntry(index, k), PadRight(rows[k - 1].name, 12)) << k;
    EXPECT_EQ(MasterOfEntry(index, k), k);
  }
  EXPECT_EQ(MasterFile(), f.master);
  // The index stays open for the rest of the cycle, on the new file.
  IndexRecord entry;
  ASSERT_FALSE(ReadIndex(s().db, 3, entry));
  EXPECT_EQ(entry.area, 4);
  EXPECT_EQ(entry.masterRecord, 3);
  EXPECT_FALSE(bbs.Exists("CORV/CORVDATA.IDX.cvtmp"));
}

TEST_F(RebuildIndexTest, ProgressLineAndTopBarTime) {
  literal::Files f;
  f.areas = Area("C:\\A\\", 1) + Area("C:\\B\\", 2);
  for (int n = 1; n <= 5; ++n) f.master += Master('+', n % 2 ? "C:\\B\\" : "None", "F.ZIP", n, n);
  Load(f);
  literal::Files reference = f;
  std::int64_t turns = literal::RebuildIndex(reference);  // 5 records, 2 areas examined each: 15
  ASSERT_EQ(turns, 15);
  RunFromWindow();
  const Page& p = s().con.pages[3];
  // Fifteen turns from "|" end on phase 7, "-".
  EXPECT_EQ(RowText(p, 13, 18, 30), "- Indexing          0 records.");
  EXPECT_EQ(AttrAt(p, 13, 18), 0x07);  // Window2Colors.highlight
  EXPECT_EQ(AttrAt(p, 13, 20), 0x70);  // Window2Colors.normal
  EXPECT_EQ(AttrAt(p, 13, 38), 0x07);
  EXPECT_EQ(RowText(p, 1, 71, 10), " 13:05:09 ");
  EXPECT_EQ(AttrAt(p, 1, 72), 0x07);  // BarColors.normal
}

TEST_F(RebuildIndexTest, NoMasterRecordsGiveAnEmptyIndex) {
  literal::Files f;
  f.master = Master('+', "None", ::DeletedName(), 1, 1);  // trimmed to 0 records
  f.index = Index(0, "A", 1) + Index(0, "B", 2);
  Load(f);
  ASSERT_EQ(s().db.masterCount, 0);
  RunFromWindow();
  EXPECT_TRUE(bbs.Exists("CORV/CORVDATA.IDX"));
  EXPECT_EQ(IndexFile(), "");
  EXPECT_EQ(s().db.indexCount, 0);
  EXPECT_EQ(Row13().substr(0, 4), "    ");  // no record, no spinner
  EXPECT_EQ(RowText(s().con.pages[3], 13, 20, 28), "Indexing          0 records.");
}

TEST_F(RebuildIndexTest, WithoutAMasterFileNothingHappens) {
  literal::Files f;
  f.index = Index(0, "A", 1);
  Load(f);
  ASSERT_EQ(std::remove(bbs.Host("CORV/CORVDATA.BBS").c_str()), 0);
  s().con.SetPages(3, 3);
  Page before = s().con.pages[3];
  RebuildIndex(s());
  EXPECT_EQ(IndexFile(), f.index);
  EXPECT_EQ(s().db.indexCount, 1);
  EXPECT_TRUE(s().con.pages[3] == before);
}

// A rewrite that cannot be finished (here its temporary file cannot be
// made) ends the program with the file error window and leaves the old
// index byte for byte.
TEST_F(RebuildIndexTest, AFailedRewriteLeavesTheOldIndex) {
  for (bool sorting : {false, true}) {
    literal::Files f;
    f.areas = Area("C:\\A\\", 1);
    f.master = Master('+', "C:\\A\\", "B.ZIP", 1, 1) + Master('+', "C:\\A\\", "A.ZIP", 2, 2);
    f.index = Index(0, "B.ZIP", 1) + Index(0, "A.ZIP", 2);
    Load(f);
    scripted::Current().keys.clear();
    scripted::PushKeys({key::kEnter});
    int status = RunUntilProgramEnds([&] {
      // The new index cannot be written past the limit.
      FileSizeLimit full(1);
      if (sorting)
        SortMasterFile(s());
      else
        RebuildIndex(s());
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(IndexFile(), f.index);
    EXPECT_NE(RowText(LastSeen(), 10, 1, 80).find("Can't use CORVDATA.IDX:"), std::string::npos)
        << RowText(LastSeen(), 10, 1, 80);
  }
}

}  // namespace
