// The integrity check in bounded memory: its passes read the data files a
// block at a time and keep a few tens of bytes per record, so a master file
// of 96 MiB is checked with the address space held to 40 MiB above what the
// process uses when the check starts. Reading the master file whole, as a
// copy in memory, needs more than twice that.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "jobs/maintenance/integrity_check.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

constexpr std::int32_t kRecords = 750000;  // 96 MiB of master records
constexpr rlim_t kHeadroom = rlim_t{40} << 20;

// The address space limited to what the process uses now and the headroom,
// for the life of the guard.
class MemoryLimit {
 public:
  MemoryLimit() {
    getrlimit(RLIMIT_AS, &old_);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = old_;
    limit.rlim_cur =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + kHeadroom;
    ok_ = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~MemoryLimit() { setrlimit(RLIMIT_AS, &old_); }
  bool ok() const { return ok_; }

 private:
  rlimit old_;
  bool ok_ = false;
};

// Off-line records of distinct names, each with its index entry, except
// that every 1000th record is a copy of the one before it and every 1000th
// record from the 500th on has no entry.
void WriteLargeDatabase(const TempBbs& bbs) {
  std::string master, index;
  master.reserve(static_cast<std::size_t>(kRecords) * kMasterLength);
  index.reserve(static_cast<std::size_t>(kRecords) * kIndexLength);
  std::string previous;
  for (std::int32_t n = 1; n <= kRecords; ++n) {
    MasterRecord m;
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.ZIP", n);
    m.name = name;
    m.path = "C:\\FILES\\";
    m.availability = '-';
    m.size = n;
    std::string bytes(kMasterLength, '\0');
    EncodeMaster(m, reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (n % 1000 == 0) bytes = previous;
    master += bytes;
    previous = bytes;
    if (n % 1000 == 500) continue;
    IndexRecord e{1, bytes.substr(kMasterNameOffset, kNameLength), n};
    std::uint8_t entry[kIndexLength];
    EncodeIndex(e, entry);
    index.append(reinterpret_cast<const char*>(entry), kIndexLength);
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  bbs.WriteFile("CORV/DESCFILE.BBS", "");
}

TEST(CheckMemory, AMasterFileLargerThanTheHeadroomIsCheckedWhole) {
#ifdef CORVANTILE_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
  TestBbs bbs;
  bbs.WriteConfig();
  bbs.WriteAreas({{"Files", "C:\\BBS\\FILES.BBS", "C:\\FILES\\", '0'}});
  bbs.MakeDir("FILES");
  WriteLargeDatabase(bbs);
  std::map<FindingKind, std::int32_t> counts;
  FileError error, readError;
  {
    DatabaseImage image;
    MemoryLimit limit;
    if (!limit.ok()) GTEST_SKIP() << "the address space cannot be limited here";
    error = ReadDatabaseImage(bbs.s().dos, "C:\\BBS\\FILECFG.PRO", image);
    const FindingSink count = [&counts](const Finding& f) { ++counts[f.kind]; };
    ExamineRecords(image, count);
    ExamineFiles(bbs.s().dos, image, count);
    readError = image.readError;
  }
  EXPECT_FALSE(error) << error.fileName << " " << error.number;
  EXPECT_FALSE(readError) << readError.fileName << " " << readError.number;
  EXPECT_EQ(counts[FindingKind::recordTwice], kRecords / 1000);
  EXPECT_EQ(counts[FindingKind::recordNotIndexed], kRecords / 1000);
  EXPECT_EQ(counts.size(), 2u);
}

}  // namespace
