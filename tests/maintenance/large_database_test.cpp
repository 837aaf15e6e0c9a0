// 100,000 records in 200 areas: the jobs must stay far from the quadratic
// time of the record-by-record passes (minutes to hours at this size).
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "maintenance_fixture.h"

namespace {

using namespace fixture;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 100000;
constexpr int kAreas = 200;

class LargeDatabaseTest : public MaintenanceTest {
 protected:
  // Every 10th record deleted; the index shuffled.
  literal::Files MakeDatabase() {
    std::mt19937 rng(7);
    literal::Files f;
    for (int a = 1; a <= kAreas; ++a) f.areas += Area("C:\\FILES\\" + std::to_string(a) + "\\", a);
    std::vector<std::string> entries;
    for (int n = 1; n <= kRecords; ++n) {
      int area = static_cast<int>(rng() % (kAreas + 1));
      std::string path = area == 0 ? "None" : "C:\\FILES\\" + std::to_string(area) + "\\";
      std::string name =
          n % 10 == 0 ? ::DeletedName() : "F" + std::to_string(rng() % 50000) + ".ZIP";
      f.master += Master('+', path, name, n, n);
      f.description += Description(n);
      entries.push_back(Index(static_cast<std::int16_t>(area), name, n));
    }
    std::shuffle(entries.begin(), entries.end(), rng);
    for (const std::string& e : entries) f.index += e;
    return f;
  }

  static double SecondsOf(const std::function<void()>& job) {
    auto start = Clock::now();
    job();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  // Entries in order of (area, name) and pointing at the right records.
  void ExpectSorted() {
    std::string index = IndexFile();
    std::string master = MasterFile();
    ASSERT_EQ(index.size(), static_cast<std::size_t>(s().db.indexCount) * 18);
    for (std::int32_t k = 1; k < s().db.indexCount; ++k) {
      std::int16_t a = AreaOfEntry(index, k), b = AreaOfEntry(index, k + 1);
      ASSERT_TRUE(a < b || (a == b && NameOfEntry(index, k) <= NameOfEntry(index, k + 1))) << k;
    }
    for (std::int32_t k = 1; k <= s().db.indexCount; ++k)
      ASSERT_EQ(NameOfEntry(index, k), NameOfMaster(master, MasterOfEntry(index, k))) << k;
  }
};

TEST_F(LargeDatabaseTest, SortRecreationAndCompactingStaySubQuadratic) {
  literal::Files f = MakeDatabase();
  Load(f);
  double sortSeconds = SecondsOf([&] { SortMasterFile(s()); });
  ExpectSorted();
  double indexSeconds = SecondsOf([&] { RebuildIndex(s()); });
  EXPECT_EQ(s().db.indexCount, kRecords - 1);  // the last record is deleted
  // The spinner ends where one turn per record and per area examined leads.
  std::string index = IndexFile();
  std::int64_t turns = 0;
  for (std::int32_t k = 1; k <= s().db.indexCount; ++k) {
    std::int16_t area = AreaOfEntry(index, k);
    turns += 1 + (area > 0 ? area : kAreas);
  }
  EXPECT_EQ(s().con.pages[s().con.workPage][12 * 80 + 17].ch, "|/-\\"[(turns - 1) % 4]);
  s().screens.sortPending = true;
  double compactSeconds = SecondsOf([&] { SortMasterFile(s()); });
  EXPECT_EQ(s().db.masterCount, kRecords - kRecords / 10);
  ExpectSorted();
  std::cout << "sort " << sortSeconds << " s, index " << indexSeconds << " s, compact and sort "
            << compactSeconds << " s\n";
  // Generous bounds: the point is to catch a job gone quadratic, not to benchmark.
  EXPECT_LT(sortSeconds, TimeLimit(20.0));
  EXPECT_LT(indexSeconds, TimeLimit(10.0));
  EXPECT_LT(compactSeconds, TimeLimit(30.0));
}

}  // namespace
