// Compacting and sorting on small databases with results worked out by hand.
#include <gtest/gtest.h>

#include "maintenance/sort_window.h"
#include "maintenance_fixture.h"
#include "store/records.h"

namespace {

using namespace fixture;

// The mark stays in the case tables: it is exchanged for ::DeletedName() before a record is built,
// so it never reaches a data file.
const std::string kDeleted = "-";

// ---- Compacting -----------------------------------------------------------

struct CompactCase {
  std::string label;
  std::vector<std::string> names;  // record n's name, "-" for a deleted record
  // What each position holds afterwards: "7" all of record 7, "3/10" the
  // fields and description text of record 3 over the reserved bytes of 10.
  std::vector<std::string> after;
  std::int32_t masterCount;
};

class CompactTest : public MaintenanceTest, public ::testing::WithParamInterface<CompactCase> {
 protected:
  static std::string NameOf(const CompactCase& c, int n) {
    return c.names[n - 1] == kDeleted ? ::DeletedName() : c.names[n - 1];
  }
  // n goes in twice, as n * 100 and as n, so two deleted records with the same name and path can
  // still be told apart.
  static std::string MasterOf(const CompactCase& c, int n) {
    return Master('+', "C:\\FILES\\", NameOf(c, n), n * 100, n);
  }
};

TEST_P(CompactTest, MovesRecordsInUseIntoTheHoles) {
  const CompactCase& c = GetParam();
  // f.index stays unfilled, so the entries checked at the end were built by SortMasterFile from
  // the master records.
  literal::Files f;
  f.areas = Area("C:\\FILES\\", 1);
  for (int n = 1; n <= static_cast<int>(c.names.size()); ++n) {
    f.master += MasterOf(c, n);
    f.description += Description(n);
  }
  Load(f);
  // This flag asks for compacting; IndexSortTest leaves it alone and expects the loaded index
  // entries back, merely reordered.
  s().screens.sortPending = true;
  SortMasterFile(s());

  std::string master = MasterFile(), description = DescriptionFile();
  // Compacting lowers the counts but not the file lengths: records cut off stay in the file behind
  // masterCount. The substr calls below throw if a start lies past the end, so a short file must
  // stop the test here.
  ASSERT_EQ(master.size(), f.master.size());
  ASSERT_EQ(description.size(), f.description.size());
  for (std::size_t p = 0; p < c.after.size(); ++p) {
    std::string layout = c.after[p];
    std::size_t slash = layout.find('/');
    int fields = std::stoi(layout.substr(0, slash));
    // Without a slash, find gives npos and substr(0, npos) is the whole text, so "7" gives 7 and
    // 7, while "3/10" gives 3 and 10.
    int reserved = slash == std::string::npos ? fields : std::stoi(layout.substr(slash + 1));
    // A record moved into a hole takes all its 134 bytes along. Its old position gets the first 81
    // bytes of the deleted record and keeps its own last 53.
    std::string expectedMaster =
        MasterOf(c, fields).substr(0, 81) + MasterOf(c, reserved).substr(81);
    // The same split for 512 bytes: 495 of fields and text, then 17 reserved.
    std::string expectedText =
        Description(fields).substr(0, 495) + Description(reserved).substr(495);
    EXPECT_EQ(master.substr(p * 134, 134), expectedMaster) << c.label << " position " << p + 1;
    EXPECT_EQ(description.substr(p * 512, 512), expectedText) << c.label << " position " << p + 1;
  }
  EXPECT_EQ(s().db.masterCount, c.masterCount);
  EXPECT_EQ(s().db.indexCount, c.masterCount);
  std::string index = IndexFile();
  ASSERT_EQ(index.size(), static_cast<std::size_t>(c.masterCount) * 18);
  // Record numbers change when records move, so an entry has to point to where its record lies
  // now; the two names agree only then.
  for (std::int32_t k = 1; k <= c.masterCount; ++k)
    EXPECT_EQ(NameOfEntry(index, k), NameOfMaster(master, MasterOfEntry(index, k))) << c.label;
}

// In the first case hole 3 takes record 10, the last in use; record 9 is then last and goes to
// hole 7, leaving 10 - 2 = 8 records. In the second, record 4 is deleted and last, so it is
// dropped where it lies, and record 3 fills hole 2. With only record 3 in use, it fills hole 1,
// after which the deleted record 2 is last and dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactTest,
    ::testing::Values(CompactCase{"records 3 and 7 of 10 deleted",
                                  {"R1", "R2", "-", "R4", "R5", "R6", "-", "R8", "R9", "R10"},
                                  {"1", "2", "10", "4", "5", "6", "9", "8", "7/9", "3/10"},
                                  8},
                      CompactCase{"a deleted last record is cut off, not filled",
                                  {"R1", "-", "R3", "-"},
                                  {"1", "3", "2/3", "4"},
                                  2},
                      CompactCase{"all deleted", {"-", "-", "-"}, {"1", "2", "3"}, 0},
                      CompactCase{"only the last in use", {"-", "-", "R3"}, {"3", "2", "1/3"}, 1},
                      CompactCase{"nothing deleted", {"R1", "R2"}, {"1", "2"}, 2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// R10 now lies at position 3 and R9 at position 7, which gives the record numbers expected below.
// R10 comes before R2 because names compare byte by byte, not as numbers.
TEST_F(MaintenanceTest, CompactedIndexIsSortedByName) {
  literal::Files f;
  f.areas = Area("C:\\FILES\\", 1);
  const std::vector<std::string> names = {"R1", "R2", "-",  "R4", "R5",
                                          "R6", "-",  "R8", "R9", "R10"};
  for (int n = 1; n <= 10; ++n) {
    f.master +=
        Master('+', "C:\\FILES\\", names[n - 1] == kDeleted ? ::DeletedName() : names[n - 1], n, n);
    f.description += Description(n);
  }
  Load(f);
  s().screens.sortPending = true;
  SortMasterFile(s());
  std::string index = IndexFile();
  std::vector<std::string> order;
  std::vector<std::int32_t> records;
  for (std::int32_t k = 1; k <= 8; ++k) {
    EXPECT_EQ(AreaOfEntry(index, k), 1);
    order.push_back(TrimRight(NameOfEntry(index, k)));
    records.push_back(MasterOfEntry(index, k));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"R1", "R10", "R2", "R4", "R5", "R6", "R8", "R9"}));
  EXPECT_EQ(records, (std::vector<std::int32_t>{1, 3, 2, 4, 5, 6, 8, 7}));
}

// ---- Sorting the index ------------------------------------------------------

struct Entry {
  std::int16_t area;
  std::string name;
};

struct SortCase {
  std::string label;
  int areaCount;
  std::vector<Entry> entries;       // entry k gets masterRecord k
  std::vector<std::int32_t> order;  // masterRecord of each position afterwards
};

class IndexSortTest : public MaintenanceTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(IndexSortTest, OrdersEntries) {
  const SortCase& c = GetParam();
  literal::Files f;
  for (int a = 1; a <= c.areaCount; ++a) f.areas += Area("C:\\A" + std::to_string(a) + "\\", a);
  for (std::size_t k = 0; k < c.entries.size(); ++k)
    f.index += Index(c.entries[k].area, c.entries[k].name, static_cast<std::int32_t>(k + 1));
  Load(f);
  SortMasterFile(s());
  std::string index = IndexFile();
  ASSERT_EQ(index.size(), f.index.size()) << c.label;
  std::vector<std::int32_t> order;
  for (std::size_t k = 1; k <= c.entries.size(); ++k) {
    // Loaded entry k holds record number k, so the number read back tells where the entry stood
    // before: record 5 came from offset 4 * 18 = 72.
    std::int32_t record = MasterOfEntry(index, static_cast<std::int32_t>(k));
    order.push_back(record);
    // Entries move whole.
    EXPECT_EQ(index.substr((k - 1) * 18, 18), f.index.substr((record - 1) * 18, 18)) << c.label;
  }
  EXPECT_EQ(order, c.order) << c.label;
}

const std::string kDel = ::DeletedName();

// For seven records, gap 4 swaps positions 1 and 5, 2 and 6, 3 and 7, giving 5 6 7 4 1 2 3; gaps 2
// and 1 then find nothing to swap. For five, gap 2 swaps positions 3 and 5, then 1 and 3, giving 5
// 2 1 4 3, and gap 1 swaps positions 3 and 4 for 5 2 4 1 3. Other gaps or a stable sort would show
// up in such equal keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexSortTest,
    ::testing::Values(
        // Gaps 4, 2, 1 (7 / 2 = 3.5 goes to 4): record 4 stays ahead of 1, 2, 3,
        // where gaps 3, 2, 1 would give 7 5 6 1 2 3 4 and a stable sort 5 6 7 1 2 3 4.
        SortCase{"seven records use the gaps 4, 2 and 1",
                 1,
                 {{1, "X"}, {1, "X"}, {1, "X"}, {1, "X"}, {0, "X"}, {0, "X"}, {0, "X"}},
                 {5, 6, 7, 4, 1, 2, 3}},
        // Gap 2 (5 / 2 = 2.5 goes to 2), then 1: equal names keep that order.
        SortCase{"equal names keep the order of the exchanges",
                 2,
                 {{2, "SAME"}, {1, "SAME"}, {2, "SAME"}, {1, "SAME"}, {1, "SAME"}},
                 {5, 2, 4, 1, 3}},
        SortCase{"all area 0 is one run", 0, {{0, "C"}, {0, "A"}, {0, "B"}}, {2, 3, 1}},
        SortCase{"by area, then by name",
                 2,
                 {{2, "A"}, {1, "B"}, {0, "Z"}, {1, "A"}, {2, "0"}},
                 {3, 4, 2, 5, 1}},
        SortCase{"a period sorts before a letter", 1, {{1, "AB.ZIP"}, {1, "A.ZIP"}}, {2, 1}},
        SortCase{"a name sorts before a longer one it begins",
                 1,
                 {{1, "ABC"}, {1, "AB"}, {1, "A"}},
                 {3, 2, 1}},
        SortCase{"a deleted name is last in its area",
                 2,
                 {{1, kDel}, {2, "AAA"}, {1, "ZZZ"}},
                 {3, 1, 2}},
        SortCase{"names compare as unsigned bytes",
                 1,
                 {{1, "\x80X"}, {1, "a.zip"}, {1, "ZZ"}},
                 {3, 2, 1}},
        // Damaged numbers: areas beyond areaCount are ordered by area only, and
        // a negative area makes area 0's run end short of its last record.
        SortCase{"areas beyond the table are not sorted by name",
                 1,
                 {{5, "B"}, {5, "A"}, {1, "B"}, {1, "A"}},
                 {4, 3, 1, 2}},
        SortCase{
            "a negative area shortens the next run", 1, {{0, "B"}, {-1, "Z"}, {0, "A"}}, {2, 1, 3}},
        SortCase{"an empty index", 3, {}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
