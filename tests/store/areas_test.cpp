// FILECFG.PRO: decoding, storing and the bytes that belong to the BBS.
#include "store/areas.h"

#include <gtest/gtest.h>

#include "store/database.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

// Checks how FILECFG.PRO is counted in 266-byte area records, decoded into a CurrentArea and
// written back. Most tests build the file's bytes themselves and pass them to Start, which must
// come before any use of the database; the count test makes a fresh TestBbs for each length
// instead.
class AreaTest : public ::testing::Test {
 protected:
  void Start(const std::string& fileBytes) {
    bbs.WriteConfig();
    bbs.WriteFile("BBS/FILECFG.PRO", fileBytes);
    bbs.StartCycle();
  }
  TestBbs bbs;
};

TEST_F(AreaTest, AreaCountFromFileLength) {
  // The count is the length divided by 266, with halves rounded to the even number: 399 / 266 =
  // 1.5 gives 2, but 133 / 266 = 0.5 gives 0.
  struct Case {
    std::size_t length;
    int count;
  } cases[] = {{0, 0}, {532, 2}, {399, 2}, {133, 0}, {266, 1}};
  for (const Case& c : cases) {
    TestBbs fresh;
    fresh.WriteConfig();
    fresh.WriteFile("BBS/FILECFG.PRO", std::string(c.length, 'x'));
    fresh.StartCycle();
    EXPECT_EQ(fresh.s().db.areaCount, c.count) << c.length;
  }
}

TEST_F(AreaTest, EditingAreaThreeLeavesEveryOtherByte) {
  std::string file;
  for (int a = 1; a <= 4; ++a)
    file += TestBbs::AreaBytes({"Area " + std::to_string(a), "L", "F", '0'}, a);
  Start(file);
  Database& db = bbs.s().db;
  AreaRecord area;
  ASSERT_FALSE(ReadArea(db, 3, area));
  StoreAreaText(area, "New description", AreaField::description);
  ASSERT_FALSE(WriteArea(db, 3, area));
  std::string after = bbs.ReadFile("BBS/FILECFG.PRO");
  ASSERT_EQ(after.size(), file.size());
  // Area 3 starts at 2 x 266 = 532 and its description fills 80 bytes, up to 612. Everything
  // before and after that span must be unchanged.
  EXPECT_EQ(after.substr(0, 532), file.substr(0, 532));
  EXPECT_EQ(after.substr(532, 80), "New description" + std::string(1, '\0') + std::string(64, ' '));
  EXPECT_EQ(after.substr(612), file.substr(612));
}

TEST_F(AreaTest, BothStoredFormsDecodeAlike) {
  std::string a = TestBbs::AreaBytes({"Games", "", "", '0'}, 1);
  std::string b = a;
  // 5 + 59 characters fill 64 columns, then come a NUL and 15 filler bytes, 80 in all. The filler
  // must not show in the decoded text.
  b.replace(0, 80, "Games" + std::string(59, ' ') + std::string(1, '\0') + std::string(15, 'q'));
  Start(a + b);
  const Database& db = bbs.s().db;
  AreaRecord area;
  ASSERT_FALSE(ReadArea(db, 1, area));
  std::string first = TrimRight(DecodeCurrentArea(area).description);
  ASSERT_FALSE(ReadArea(db, 2, area));
  const CurrentArea second = DecodeCurrentArea(area);
  EXPECT_EQ(first, "Games");
  EXPECT_EQ(TrimRight(second.description), "Games");
  EXPECT_EQ(second.description.size(), 64u);
}

TEST_F(AreaTest, LongTextsAndMissingNulAndCdRomFlag) {
  std::string r = TestBbs::AreaBytes({std::string(70, 'D'), "", "", '1'}, 1);
  std::string noNul = TestBbs::AreaBytes({"", "", "", '\x01'}, 2);
  noNul.replace(160, 80, std::string(80, 'P'));
  Start(r + noNul);
  const Database& db = bbs.s().db;
  AreaRecord area;
  ASSERT_FALSE(ReadArea(db, 1, area));
  const CurrentArea first = DecodeCurrentArea(area);
  EXPECT_EQ(first.description, std::string(64, 'D'));
  EXPECT_TRUE(IsCdRomArea(first.cdRom));
  ASSERT_FALSE(ReadArea(db, 2, area));
  // Without a NUL, Text returns the whole 80-byte field; DecodeCurrentArea is what cuts it to 64.
  EXPECT_EQ(area.Text(AreaField::filesPath), std::string(80, 'P'));
  const CurrentArea second = DecodeCurrentArea(area);
  EXPECT_EQ(second.filesPath, std::string(64, 'P'));
  EXPECT_FALSE(IsCdRomArea(second.cdRom));  // the value 1, not the character "1"
}

}  // namespace
