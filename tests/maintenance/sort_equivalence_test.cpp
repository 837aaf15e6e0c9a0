// The sort and the index re-creation against the record-by-record procedure
// on many random databases: every byte of the three data files and the
// counts must agree, equal keys included.
#include <gtest/gtest.h>

#include <random>

#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "maintenance_fixture.h"
#include "store/records.h"

namespace {

using namespace fixture;

struct Shape {
  int maxRecords;
  int maxAreas;
};

// All draws come from one generator, so with the same compiler and library a seed gives the same
// database again; adding or removing a draw changes what follows it. Make appends to areaPaths_,
// so an object serves for one call.
class RandomDatabase {
 public:
  explicit RandomDatabase(unsigned seed) : rng_(seed) {}

  literal::Files Make(const Shape& shape) {
    literal::Files f;
    int areas = Pick(0, shape.maxAreas);
    for (int a = 1; a <= areas; ++a) areaPaths_.push_back(PickOf(kPaths));
    for (int a = 1; a <= areas; ++a) f.areas += Area(areaPaths_[a - 1], a);
    int records = Pick(0, shape.maxRecords);
    for (int n = 1; n <= records; ++n)
      f.master += Master(PickOf({'+', '-', '@'}), PickPath(), PickName(), Pick(0, 1 << 20), n);
    if (Pick(0, 9) == 0) f.master += std::string(Pick(1, 133), 'x');  // a partial record
    // One time in four the description count is drawn by itself, from 0 to records + 2, so that
    // file can be shorter or longer than the master.
    int descriptions = Pick(0, 3) == 0 ? Pick(0, records + 2) : records;
    for (int n = 1; n <= descriptions; ++n) f.description += Description(n + 1000);
    int entries = Pick(0, 2) == 0 ? records : Pick(0, shape.maxRecords + 4);
    // Area numbers run from -2 to areas + 2 and record numbers from 1 to records + 1, so entries
    // can also point at areas and records that do not exist.
    for (int k = 1; k <= entries; ++k)
      f.index +=
          Index(static_cast<std::int16_t>(Pick(-2, areas + 2)), PickName(), Pick(1, records + 1));
    if (Pick(0, 9) == 0) f.index += std::string(Pick(1, 8), 'y');  // under half a record
    return f;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <typename T>
  T PickOf(std::initializer_list<T> values) {
    // An initializer_list has no operator[], so the element is reached through its begin pointer.
    return values.begin()[Pick(0, static_cast<int>(values.size()) - 1)];
  }
  template <typename T>
  T PickOf(const std::vector<T>& values) {
    return values[Pick(0, static_cast<int>(values.size()) - 1)];
  }
  // About three records in four draw their path from the areas in use, the others from the whole
  // list. The test for no areas must come first, as the last line would then ask for the range 0
  // to -1.
  std::string PickPath() {
    if (areaPaths_.empty() || Pick(0, 3) == 0) return PickOf(kPaths);
    return areaPaths_[Pick(0, static_cast<int>(areaPaths_.size()) - 1)];
  }
  std::string PickName() {
    if (Pick(0, 4) == 0) return DeletedName();
    return PickOf(kNames);
  }

  std::mt19937 rng_;
  std::vector<std::string> areaPaths_;
  inline static const std::vector<std::string> kPaths = {
      "C:\\FILES\\A\\", "C:\\FILES\\B\\",    "c:\\files\\a\\",
      "None",           "C:\\FILES\\B\\   ", "D:\\" + std::string(70, 'L')};
  // A.ZIP stands here three times and B twice, which makes equal keys more frequent. The last two
  // literals have no comma between them and form one name.
  inline static const std::vector<std::string> kNames = {"A",
                                                         "A.ZIP",
                                                         "AB.ZIP",
                                                         "A.",
                                                         "a.zip",
                                                         "ZZ",
                                                         "\x80X",
                                                         "A.ZIP",
                                                         "B",
                                                         "AB",
                                                         "A.ZIP",
                                                         "B",
                                                         "\xFF",
                                                         "\xFE"
                                                         "OLD"};
};

class SortEquivalenceTest : public MaintenanceTest {
 protected:
  // The literal procedure changes expected in place, so Load must take the database before it
  // runs. A failed ASSERT returns from Check alone and the caller's loop goes on, so the message
  // has to name the seed.
  void Check(unsigned seed, const Shape& shape, bool sortPending) {
    literal::Files expected = RandomDatabase(seed).Make(shape);
    Load(expected);
    s().screens.sortPending = sortPending;
    SortMasterFile(s());
    literal::SortMasterFile(expected, sortPending);
    literal::Files got = Current();
    ASSERT_EQ(got.masterCount, expected.masterCount) << "seed " << seed;
    ASSERT_EQ(got.indexCount, expected.indexCount) << "seed " << seed;
    ASSERT_EQ(got.master, expected.master) << "seed " << seed;
    ASSERT_EQ(got.description, expected.description) << "seed " << seed;
    ASSERT_EQ(got.index, expected.index) << "seed " << seed;
  }
};

TEST_F(SortEquivalenceTest, SmallDatabasesWithAndWithoutCompacting) {
  for (unsigned seed = 1; seed <= 300; ++seed) Check(seed, {24, 5}, seed % 2 == 0);
}

// Seeds 1002, 1005, 1008 and 1011 run with sortPending set; the other eight leave it off.
TEST_F(SortEquivalenceTest, LargerDatabasesWithManyEqualKeys) {
  for (unsigned seed = 1001; seed <= 1012; ++seed) Check(seed, {400, 30}, seed % 3 == 0);
}

// The ASSERTs stand in the test body here, so the first mismatch ends the whole run of seeds. The
// master is compared too, so a write to it during the re-creation shows up.
TEST_F(SortEquivalenceTest, IndexRecreationMatchesTheNestedScan) {
  for (unsigned seed = 2001; seed <= 2100; ++seed) {
    literal::Files expected = RandomDatabase(seed).Make({20, 6});
    Load(expected);
    RebuildIndex(s());
    literal::RebuildIndex(expected);
    ASSERT_EQ(s().db.indexCount, expected.indexCount) << "seed " << seed;
    ASSERT_EQ(IndexFile(), expected.index) << "seed " << seed;
    ASSERT_EQ(MasterFile(), expected.master) << "seed " << seed;
  }
}

}  // namespace
