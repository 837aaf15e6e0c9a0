// A data file larger than the memory the process can get: the whole-file
// reader of the jobs gives ENOMEM for the file instead of throwing, and the
// screen ends with the data-file error window. The memory is limited with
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

TEST_F(HugeDataFileTest, TheReaderGivesNotEnoughMemoryForTheFile) {
  std::string bytes = "left over";
  std::string areas;
  FileError error, areaError;
  {
    MemoryLimit limit;
    if (!limit.ok()) GTEST_SKIP() << "the address space cannot be limited here";
    error = ReadRecordBlock(bbs.s().db.masterFile, bbs.s().db.masterCount, bytes);
    // A file that fits still reads under the same limit.
    areaError = ReadRecordBlock(bbs.s().db.areaFile, -1, areas);
  }
  EXPECT_EQ(error.fileName, "CORVDATA.BBS");
  EXPECT_EQ(error.number, ENOMEM);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(areaError);
  EXPECT_EQ(areas, bbs.ReadFile("BBS/FILECFG.PRO"));
}

TEST_F(HugeDataFileTest, TheIndexRebuildEndsWithTheDataFileErrorWindow) {
  const std::string index = bbs.ReadFile("CORV/CORVDATA.IDX");
  scripted::PushKeys({' ', ' '});  // the error window waits for a key
  int status;
  {
    MemoryLimit limit;
    if (!limit.ok()) GTEST_SKIP() << "the address space cannot be limited here";
    status = RunUntilProgramEnds([&] { RebuildIndex(bbs.s()); });
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(SawText("Can't use CORVDATA.BBS:"));
  EXPECT_TRUE(SawText("Not enough memory. The program ends."));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX"), index);
}

}  // namespace
