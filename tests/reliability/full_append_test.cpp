// An import whose data files fill a small tmpfs: the append that does not
// fit is taken back to the last whole record, so every data file holds
// whole records only and every index entry names a record written whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "crash_harness.h"
#include "store/records.h"
#include "support/full_disk.h"

namespace {

constexpr int kUploads = 1000;

TEST(FullAppend, AnImportOnAFullDiskLeavesWholeRecordsOnly) {
  TestBbs bbs;
  // DESCFILE.BBS already long enough for every upload, so that the files
  // that run out of room are the master file and the index, whose records
  // do not fit whole in a page: the write that fails has written a part.
  const std::string blank(kUploads * kDescriptionLength, ' ');
  SmallTmpfs disk(bbs.Host("CORV"), blank.size() + 8 * 4096);
  if (!disk.ok()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  bbs.WriteFile("CORV/DESCFILE.BBS", blank);
  bbs.WriteConfig();
  bbs.WriteAreas({{"Uploads", "C:\\FILES\\UP\\FILES.BBS", "C:\\FILES\\UP\\", '0'}});
  bbs.MakeDir("FILES/UP");
  for (int i = 1; i <= kUploads; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.TXT", i);
    bbs.WriteFile(std::string("FILES/UP/") + name, "upload");
  }
  const crash::CommandResult import = crash::RunCorvantile(bbs, {"import"});
  EXPECT_EQ(import.status, 1);
  EXPECT_NE(import.log.find("No space left on device"), std::string::npos) << import.log;
  const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
  const std::string index = bbs.ReadFile("CORV/CORVDATA.IDX");
  const std::string descriptions = bbs.ReadFile("CORV/DESCFILE.BBS");
  EXPECT_EQ(master.size() % kMasterLength, 0u);
  EXPECT_EQ(index.size() % kIndexLength, 0u);
  EXPECT_EQ(descriptions.size() % kDescriptionLength, 0u);
  ASSERT_GT(index.size(), 0u) << "nothing was added before the disk was full";
  EXPECT_LT(index.size() / kIndexLength, static_cast<std::size_t>(kUploads));
  for (std::size_t at = 0; at + kIndexLength <= index.size(); at += kIndexLength) {
    std::int32_t m;
    std::memcpy(&m, index.data() + at + kIndexMasterOffset, 4);
    EXPECT_LE(static_cast<std::size_t>(m) * kMasterLength, master.size());
    EXPECT_LE(static_cast<std::size_t>(m) * kDescriptionLength, descriptions.size());
  }
  const crash::CommandResult check = crash::RunCorvantile(bbs, {"check"});
  EXPECT_EQ(check.log.find("not a whole number"), std::string::npos) << check.log;
}

}  // namespace
