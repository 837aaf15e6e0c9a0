// A data file larger than the memory the process can get: the rebuild of
// the index, which streams the file, indexes it whole. The memory is limited with
// RLIMIT_AS around the read; the data file is sparse, so it takes no room on
// the disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>

#include "maintenance/reindex_window.h"
#include "store/database.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

constexpr off_t kSparseSize = off_t{1} << 30;  // far past the limit below

// The address space limited to what the process uses now and a little more,
// for the life of the guard.
class MemoryLimit {
 public:
  MemoryLimit() {
    getrlimit(RLIMIT_AS, &old_);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = old_;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                     (rlim_t{256} << 20);
    ok_ = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~MemoryLimit() { setrlimit(RLIMIT_AS, &old_); }
  bool ok() const { return ok_; }

 private:
  rlimit old_;
  bool ok_ = false;
};

class HugeDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef CORVANTILE_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    bbs.WriteConfig();
    bbs.WriteAreas({{"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    bbs.StartCycle();
    ASSERT_EQ(truncate(bbs.Host("CORV/CORVDATA.BBS").c_str(), kSparseSize), 0);
    bbs.s().db.masterCount = static_cast<std::int32_t>(kSparseSize / kMasterLength);
  }
  TestBbs bbs;
};

// The rebuild streams the master file through a buffer of its own, so a
// master file far larger than the memory at hand is indexed whole: every
// record gets its entry (these records are all zeros: no name, area 0).
TEST_F(HugeDataFileTest, TheIndexRebuildStreamsAMasterFileLargerThanMemory) {
  const std::int32_t count = bbs.s().db.masterCount;
  int status;
  {
    MemoryLimit limit;
    if (!limit.ok()) GTEST_SKIP() << "the address space cannot be limited here";
    status = RunUntilProgramEnds([&] { RebuildIndex(bbs.s()); });
  }
  EXPECT_EQ(status, -1);  // the program did not end
  EXPECT_FALSE(SawText("Not enough memory"));
  EXPECT_EQ(bbs.s().db.indexCount, count);
  std::ifstream index(bbs.Host("CORV/CORVDATA.IDX"), std::ios::binary | std::ios::ate);
  ASSERT_EQ(static_cast<std::int64_t>(index.tellg()), std::int64_t{count} * kIndexLength);
  for (std::int32_t k : {1, count / 2, count}) {
    std::uint8_t entry[kIndexLength];
    index.seekg(std::int64_t{k - 1} * kIndexLength);
    index.read(reinterpret_cast<char*>(entry), kIndexLength);
    IndexRecord decoded;
    DecodeIndex(entry, decoded);
    EXPECT_EQ(decoded.area, 0) << k;
    EXPECT_EQ(decoded.masterRecord, k) << k;
  }
}

}  // namespace
