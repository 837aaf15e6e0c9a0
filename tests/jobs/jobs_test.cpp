// The jobs called directly on small databases: a Database and a DosSystem
// on a temporary drive, no console, no State, no scripted device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fsys/fsys.h"
#include "jobs/adding/known_files.h"
#include "jobs/editor/global_path_change.h"
#include "jobs/lists/lists_database.h"
#include "jobs/maintenance/ordering.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/maintenance/sort.h"
#include "small_database.h"
#include "store/database.h"
#include "support/full_disk.h"

namespace {

using namespace jobs_test;

TEST_F(SmallDatabase, SortCompactsIndexesAndOrdersByAreaThenName) {
  Make({{"ZED.ZIP", "C:\\B\\"},
        {"", "C:\\A\\"},
        {"MID.ZIP", "C:\\A\\"},
        {"ABC.ZIP", "C:\\A\\"},
        {"OUT.ZIP", "C:\\ELSE\\"}});
  RecordedProgress progress;
  SortOutcome outcome = SortDatabase(db_, SortPolicy{true}, progress);
  ASSERT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.reindex.has_value());
  EXPECT_TRUE(outcome.reindex->ran);
  EXPECT_EQ(outcome.reindex->entriesWritten, 4);
  EXPECT_EQ(db_.masterCount, 4);
  // The last record in use (OUT.ZIP) filled the hole at 2.
  EXPECT_EQ(IndexItems(),
            (std::vector<std::string>{"0:OUT.ZIP:2", "1:ABC.ZIP:4", "1:MID.ZIP:3", "2:ZED.ZIP:1"}));
  DescriptionRecord d;
  ASSERT_FALSE(ReadDescription(db_, 2, d));
  EXPECT_EQ(TrimRight(d.Line(1)), "File 5");  // the description went with its record
  EXPECT_EQ(progress.begun,
            (std::vector<JobStage>{JobStage::compacting, JobStage::indexing,
                                   JobStage::sortingByArea, JobStage::sortingByName}));
  EXPECT_EQ(progress.ended, progress.begun);
}

TEST_F(SmallDatabase, SortWithoutCompactingKeepsDeletedRecordsAndRewritesOnlyAChangedIndex) {
  Make({{"ABC.ZIP", "C:\\A\\"}, {"", "C:\\A\\"}, {"MID.ZIP", "C:\\A\\"}});
  const std::string master = Read("CORV/CORVDATA.BBS");
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  SortOutcome first = SortDatabase(db_, SortPolicy{false}, NoProgress());
  ASSERT_FALSE(first.error);
  EXPECT_FALSE(first.reindex.has_value());
  EXPECT_TRUE(first.indexReplaced);  // the deleted mark sorts after the letters
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"1:ABC.ZIP:1", "1:MID.ZIP:3", "1:\xFE:2"}));
  const std::string index = Read("CORV/CORVDATA.IDX");
  SortOutcome second = SortDatabase(db_, SortPolicy{false}, NoProgress());
  ASSERT_FALSE(second.error);
  EXPECT_FALSE(second.indexReplaced);
  EXPECT_EQ(Read("CORV/CORVDATA.IDX"), index);
  EXPECT_EQ(Read("CORV/CORVDATA.BBS"), master);
}

TEST_F(SmallDatabase, ReindexGivesEachRecordTheLowestAreaOfItsPath) {
  Make({{"ONE.ZIP", "C:\\B\\"}, {"TWO.ZIP", "None"}, {"SIX.ZIP", "C:\\A\\"}});
  RecordedProgress progress;
  ReindexOutcome outcome = RebuildIndex(db_, progress);
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"2:ONE.ZIP:1", "0:TWO.ZIP:2", "1:SIX.ZIP:3"}));
  // One step per record and per area examined: 1+2, 1+2, 1+1.
  EXPECT_EQ(progress.steps, 8);
  ASSERT_TRUE(outcome.lastArea.has_value());
  EXPECT_EQ(outcome.lastArea->Text(AreaField::filesPath), "C:\\A\\");
}

// Paths alike in their first 16 characters, a path of the field's full 64
// characters, a directory two areas share (the lower one wins), an empty
// directory, and near misses (no backslash at the end, lower case).
TEST_F(SmallDatabase, ReindexMatchesWholePathsOnly) {
  const std::string long64 = "C:\\" + std::string(60, 'X') + "\\";
  ASSERT_EQ(long64.size(), 64u);
  Make({{"B.ZIP", "C:\\FILES\\LONGNAME\\SUBDIR_B\\"},
        {"A.ZIP", "C:\\FILES\\LONGNAME\\SUBDIR_A\\"},
        {"FULL.ZIP", long64},
        {"EMPTY.ZIP", ""},
        {"NOSLASH.ZIP", "C:\\FILES\\LONGNAME\\SUBDIR_A"},
        {"LOWER.ZIP", "c:\\files\\longname\\subdir_a\\"}},
       {{"A", "", "C:\\FILES\\LONGNAME\\SUBDIR_A\\"},
        {"B", "", "C:\\FILES\\LONGNAME\\SUBDIR_B\\"},
        {"Full", "", long64},
        {"B again", "", "C:\\FILES\\LONGNAME\\SUBDIR_B\\"},
        {"Empty", "", ""}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  EXPECT_EQ(IndexItems(),
            (std::vector<std::string>{"2:B.ZIP:1", "1:A.ZIP:2", "3:FULL.ZIP:3", "5:EMPTY.ZIP:4",
                                      "0:NOSLASH.ZIP:5", "0:LOWER.ZIP:6"}));
}

TEST_F(SmallDatabase, ReindexWithoutAMasterFileDoesNothing) {
  Make({{"ONE.ZIP", "C:\\B\\"}});
  fs::remove(root_ + "/CORV/CORVDATA.BBS");
  ReindexOutcome outcome = RebuildIndex(db_, NoProgress());
  EXPECT_FALSE(outcome.ran);
  EXPECT_FALSE(outcome.error);
}

TEST_F(SmallDatabase, AFailedIndexRewriteIsAnErrorValueAndLeavesTheOldIndex) {
  Make({{"ZED.ZIP", "C:\\B\\"}, {"ABC.ZIP", "C:\\A\\"}});
  const std::string index = Read("CORV/CORVDATA.IDX");
  // The new index cannot be written past the limit.
  SortOutcome outcome;
  {
    FileSizeLimit full(1);
    outcome = SortDatabase(db_, SortPolicy{false}, NoProgress());
  }
  EXPECT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error.fileName, "CORVDATA.IDX");
  EXPECT_EQ(Read("CORV/CORVDATA.IDX"), index);
}

TEST_F(SmallDatabase, KnownFileTableReportsAnUnreadableIndexInsteadOfMakingEveryFileNew) {
  Make({{"ABC.ZIP", "C:\\A\\"}});
  IndexTable table;
  ASSERT_FALSE(LoadIndexTable(db_, table));
  EXPECT_TRUE(IsKnownListedName(table, "ABC.ZIP"));
  db_.indexFile.Close();  // reads now fail
  FileError error = LoadIndexTable(db_, table);
  EXPECT_TRUE(error);
  EXPECT_EQ(error.fileName, "CORVDATA.IDX");
}

// Many names, some held by several records and many sharing a prefix: every
// answer of the table against the records compared one by one.
TEST_F(SmallDatabase, KnownFileTableAnswersAsTheRecordsDoThroughRenames) {
  std::vector<Entry> entries;
  for (int i = 0; i < 300; ++i)
    entries.push_back({"F" + std::to_string(i % 5) + "X" + std::to_string(i % 30) + ".ZIP",
                       i % 2 ? "C:\\A\\" : "C:\\B\\"});
  Make(entries);
  IndexTable table;
  ASSERT_FALSE(LoadIndexTable(db_, table));
  for (const Entry& e : entries) EXPECT_TRUE(IsKnownListedName(table, e.name)) << e.name;
  for (const char* absent : {"F0X1.ZIP", "F9X5.ZIP", "F1X120.ZIP", "", "FILES.BBS"})
    EXPECT_FALSE(IsKnownListedName(table, absent)) << absent;
  EXPECT_TRUE(IsKnownDirectoryFile(table, "FILES.BBS"));
  for (const char* prefix : {"F0X1", "F1X1", "F4X2", "ZZZZ"}) {
    std::vector<std::int32_t> expected;
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].name.rfind(prefix, 0) == 0)
        expected.push_back(static_cast<std::int32_t>(k + 1));
    EXPECT_EQ(RecordsWithPrefix(table, PadRight(prefix, 12)), expected) << prefix;
  }
  // Each name is held by ten records: it stays known until the last is renamed.
  const std::string held = PadRight(entries[0].name, 12);
  int copies = 0;
  for (const Entry& e : entries) copies += e.name == entries[0].name;
  ASSERT_EQ(copies, 10);
  for (int i = 0; i < copies; ++i) {
    EXPECT_TRUE(IsKnownListedName(table, entries[0].name));
    RenameIndexName(table, held, PadRight("F0X0" + std::to_string(i) + ".ARJ", 12));
  }
  EXPECT_FALSE(IsKnownListedName(table, entries[0].name));
  for (int i = 0; i < copies; ++i)
    EXPECT_TRUE(IsKnownListedName(table, "F0X0" + std::to_string(i) + ".ARJ"));
}

TEST_F(SmallDatabase, ListsDatabaseGroupsTheIndexByArea) {
  Make({{"ZED.ZIP", "C:\\B\\"},
        {"ABC.ZIP", "C:\\A\\"},
        {"OUT.ZIP", "None"},
        {"MID.ZIP", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  ListsDatabase lists;
  ASSERT_FALSE(LoadListsDatabase(db_, lists));
  auto names = [&](int area) {
    std::vector<std::string> out;
    for (std::int32_t n : FilesOfArea(lists, area)) out.push_back(TrimRight(FileAt(lists, n).name));
    return out;
  };
  EXPECT_EQ(names(1), (std::vector<std::string>{"ABC.ZIP", "MID.ZIP"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"ZED.ZIP"}));
  EXPECT_TRUE(HasLine(FileAt(lists, 2), 1));
  EXPECT_FALSE(HasLine(FileAt(lists, 2), 2));
}

TEST_F(SmallDatabase, GlobalPathChangeMovesExactlyTheRecordsOfTheOldPath) {
  Make({{"ONE.ZIP", "C:\\OLD\\"},
        {"TWO.ZIP", "C:\\old\\"},
        {"SIX.ZIP", "C:\\OLD\\"},
        {"TEN.ZIP", "C:\\OLDER\\"}});
  RecordedProgress progress;
  GlobalChangeOutcome outcome = ChangeGlobalPath(db_, "C:\\OLD\\", "C:\\NEW\\", progress);
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.recordsChanged, 2);
  EXPECT_EQ(progress.steps, 4);  // one per index entry
  std::vector<std::string> paths;
  MasterRecord m;
  for (std::int32_t n = 1; n <= 4; ++n) {
    ASSERT_FALSE(ReadMaster(db_, n, m));
    paths.push_back(TrimRight(m.path));
  }
  EXPECT_EQ(paths,
            (std::vector<std::string>{"C:\\NEW\\", "C:\\old\\", "C:\\NEW\\", "C:\\OLDER\\"}));
}

}  // namespace

namespace jobs_test {
namespace {

// Master records with the given pattern of deleted ('d') and used ('u')
// records, each record's bytes telling it apart.
std::string MasterPattern(const std::string& pattern) {
  std::string master;
  for (std::size_t n = 0; n < pattern.size(); ++n) {
    std::string record(kMasterLength, static_cast<char>('A' + n % 26));
    record[kMasterNameOffset] = pattern[n] == 'd' ? static_cast<char>(kDeletedMark) : 'N';
    master += record;
  }
  return master;
}

// Planning compaction on the bytes as they are gives the exchanges that
// compacting them in place makes, for every pattern of deleted records.
TEST(PlanCompactionTest, GivesTheExchangesOfCompactingInPlace) {
  std::vector<std::string> patterns = {"",       "u",      "d",         "uuuu",  "dddd",
                                       "duuu",   "uuud",   "dudud",     "ududu", "ddduuu",
                                       "uuuddd", "duddud", "udduudddu", "dddddu"};
  std::uint32_t seed = 7;
  for (int i = 0; i < 200; ++i) {
    std::string p;
    for (int n = 0; n < 1 + i % 40; ++n) {
      seed = seed * 1103515245u + 12345u;
      p += (seed >> 16) % 3 == 0 ? 'd' : 'u';
    }
    patterns.push_back(p);
  }
  for (const std::string& p : patterns) {
    std::string master = MasterPattern(p);
    const auto count = static_cast<std::int32_t>(p.size());
    const std::vector<Exchange> planned = PlanCompaction(master, count);
    std::string compacted = master;
    const std::vector<Exchange> made = CompactMasterRecords(compacted, count);
    ASSERT_EQ(planned.size(), made.size()) << p;
    for (std::size_t k = 0; k < made.size(); ++k) {
      EXPECT_EQ(planned[k].hole, made[k].hole) << p;
      EXPECT_EQ(planned[k].source, made[k].source) << p;
    }
  }
}

// One gap phase leaves every chain exactly as exchanging its out-of-order
// neighbours until none is left does, for chains short and long and for few
// and many distinct areas (the extremes of the area field included), so
// every way the phase sorts a chain is checked against the exchanges.
TEST(AreaPhaseTest, EachChainEndsAsNeighbourExchangesLeaveIt) {
  struct Case {
    std::size_t entries;
    int distinctAreas;
  };
  const Case cases[] = {{40, 3}, {300, 2}, {1000, 5}, {1000, 300}, {3000, 2000}, {5000, 65536}};
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    std::string index;
    for (std::size_t i = 0; i < c.entries; ++i) {
      std::uint8_t entry[kIndexLength] = {};
      const int v = static_cast<int>(rng() % static_cast<unsigned>(c.distinctAreas));
      const int area = c.distinctAreas == 65536 ? v - 32768 : v * 7 - 1000;
      PutInt16(entry, static_cast<std::int16_t>(area));
      index.append(reinterpret_cast<const char*>(entry), kIndexLength);
    }
    AreaOrder order = StartAreaOrder(index);
    // The expected order: areas and places moved by neighbour exchanges.
    std::vector<std::pair<std::int16_t, std::uint32_t>> expected;
    for (std::size_t p = 0; p < order.size(); ++p)
      expected.emplace_back(order.AreaAt(p), order.PlaceAt(p));
    const auto n = static_cast<std::int32_t>(c.entries);
    for (std::int32_t gap = NextGap(n); gap > 0; gap = NextGap(gap)) {
      SortChainsByArea(order, gap);
      const auto step = static_cast<std::size_t>(gap);
      for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t p = 0; p + step < expected.size(); ++p)
          if (expected[p].first > expected[p + step].first) {
            std::swap(expected[p], expected[p + step]);
            moved = true;
          }
      }
      for (std::size_t p = 0; p < order.size(); ++p) {
        ASSERT_EQ(order.AreaAt(p), expected[p].first) << c.entries << " gap " << gap << " at " << p;
        ASSERT_EQ(order.PlaceAt(p), expected[p].second)
            << c.entries << " gap " << gap << " at " << p;
      }
    }
  }
}

}  // namespace
}  // namespace jobs_test
