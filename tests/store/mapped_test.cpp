// The data files as the whole-file jobs see them: mapped (MappedBytes) or
// streamed in blocks (RecordStream), with bytes past the end of a file read
// as zeros, as a record read gives them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "store/datafile.h"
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
    EXPECT_EQ(m.fileLength(), contents.size());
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

TEST(RecordStreamTest, GivesWholeRecordsInBlocksWithZerosPastTheEnd) {
  TestBbs bbs;
  // 20,000 records of 134 bytes and a partial one: more than one block.
  std::string contents;
  for (int n = 0; n < 20000; ++n) contents += std::string(134, static_cast<char>('A' + n % 26));
  contents += "partial";
  bbs.WriteFile("CORV/DATA.BIN", contents);
  RecordFile file;
  ASSERT_EQ(file.Open(bbs.Host("CORV/DATA.BIN"), "DATA.BIN", 134), 0);
  struct Case {
    std::int64_t count;
  };
  for (const Case c : {Case{0}, Case{1}, Case{7825}, Case{20001}, Case{20050}}) {
    RecordStream stream(file, c.count);
    std::string seen;
    int blocks = 0;
    for (std::string_view block; !(block = stream.Next()).empty(); ++blocks) {
      EXPECT_EQ(block.size() % 134, 0u);
      seen.append(block);
    }
    EXPECT_EQ(stream.error(), 0);
    EXPECT_EQ(seen, Padded(contents, static_cast<std::size_t>(c.count) * 134)) << c.count;
    EXPECT_EQ(blocks > 1, c.count * 134 > (1 << 20)) << c.count;
  }
  // In memory: one block of the whole records.
  RecordStream inMemory(std::string_view(contents).substr(0, 3 * 134 + 5), 134);
  EXPECT_EQ(inMemory.Next(), contents.substr(0, 3 * 134));
  EXPECT_TRUE(inMemory.Next().empty());
}

TEST(RecordStreamTest, AMissingFileIsAnError) {
  TestBbs bbs;
  bbs.WriteFile("CORV/DATA.BIN", "x");
  RecordFile file;
  ASSERT_EQ(file.Open(bbs.Host("CORV/DATA.BIN"), "DATA.BIN", 134), 0);
  std::filesystem::remove(bbs.Host("CORV/DATA.BIN"));
  RecordStream stream(file, 3);
  EXPECT_TRUE(stream.Next().empty());
  EXPECT_EQ(stream.error(), ENOENT);
}

}  // namespace
