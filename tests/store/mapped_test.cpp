// The data files as the whole-file jobs see them: mapped (MappedBytes), with
// bytes past the end of a file read as zeros, as a record read gives them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "store/data_file.h"
#include "support/test_bbs.h"

namespace {

// The file's bytes followed by zeros up to size.
std::string Padded(const std::string& bytes, std::size_t size) {
  std::string padded = bytes.substr(0, size);
  padded.resize(size, '\0');
  return padded;
}

TEST(MappedBytesTest, GivesTheFilesBytesAndZerosPastItsEnd) {
  TestBbs bbs;
  const std::string contents = "0123456789abcdefghij";  // 20 bytes
  bbs.WriteFile("CORV/DATA.BIN", contents);
  // Shorter than the file, the file exactly, a little past it, and pages past it.
  for (std::size_t size : {std::size_t{7}, std::size_t{20}, std::size_t{25}, std::size_t{20000}}) {
    MappedBytes m;
    ASSERT_EQ(m.Map(bbs.Host("CORV/DATA.BIN"), size, size > 100), 0) << size;
    EXPECT_EQ(m.view(), Padded(contents, size)) << size;
  }
  MappedBytes missing;
  EXPECT_EQ(missing.Map(bbs.Host("CORV/NONE.BIN"), 10, true), ENOENT);
  EXPECT_TRUE(missing.view().empty());
}

TEST(MappedBytesTest, FollowsWritesThroughAnotherHandle) {
  TestBbs bbs;
  bbs.WriteFile("CORV/DATA.BIN", std::string(18 * 3, 'a'));
  RecordFile file;
  ASSERT_EQ(file.Open(bbs.Host("CORV/DATA.BIN"), "DATA.BIN", 18), 0);
  MappedBytes m;
  ASSERT_EQ(file.MapRecords(4, m, true), 0);
  ASSERT_EQ(m.size(), 72u);
  EXPECT_EQ(m.view().substr(54), std::string(18, '\0'));  // the fourth record is past the end
  const std::uint8_t second[18] = {'Z', 'Z'};
  ASSERT_EQ(file.Write(2, second), 0);
  EXPECT_EQ(m.view().substr(18, 2), "ZZ");
}

}  // namespace
