// Byte layouts of the three database records and the counts taken from file lengths.
#include "store/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/data_file.h"
#include "store/database.h"
#include "support/test_bbs.h"

namespace {

// The explicit length keeps zero bytes, so whole binary fields can be compared as strings.
std::string Bytes(const std::uint8_t* p, int n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Pins each field to its offset: availability at 0, path at 1 to 64, name at 65 to 76, size at 77
// to 80 and the reserved bytes at 81 to 133.
TEST(RecordLayoutTest, MasterRecordOfReadmeTxt) {
  MasterRecord r;
  r.availability = '+';
  r.path = "C:\\FILES\\DOCS\\";
  r.name = "README.TXT";
  r.size = 1234;
  // Rising values starting at 100 make a reserved byte that is dropped or shifted show up at its
  // own position.
  for (std::size_t i = 0; i < r.reserved.size(); ++i)
    r.reserved[i] = static_cast<std::uint8_t>(i + 100);
  std::uint8_t b[kMasterLength];
  EncodeMaster(r, b);
  EXPECT_EQ(b[0], '+');
  EXPECT_EQ(Bytes(b + 1, 64), "C:\\FILES\\DOCS\\" + std::string(50, ' '));
  EXPECT_EQ(Bytes(b + 65, 12), "README.TXT  ");
  // 1234 is 0x04D2, stored low byte first. The length 4 is needed because the literal holds zero
  // bytes and would otherwise end after D2 04.
  EXPECT_EQ(Bytes(b + 77, 4), std::string("\xD2\x04\x00\x00", 4));
  for (int i = 0; i < 53; ++i) EXPECT_EQ(b[81 + i], i + 100);
  // The second encoding is compared instead of the fields, so it does not matter whether decoded
  // strings keep their padding.
  MasterRecord back;
  DecodeMaster(b, back);
  std::uint8_t again[kMasterLength];
  EncodeMaster(back, again);
  EXPECT_EQ(Bytes(b, kMasterLength), Bytes(again, kMasterLength));
}

TEST(RecordLayoutTest, IndexAndDescriptionRoundTripEveryByte) {
  std::uint8_t idx[kIndexLength];
  // The cast wraps at 256: offset 15 holds FF, offset 16 holds 00 and offset 17 holds 01.
  for (int i = 0; i < kIndexLength; ++i) idx[i] = static_cast<std::uint8_t>(0xF0 + i);
  IndexRecord ir;
  DecodeIndex(idx, ir);
  // 0xF1F0 is 61936, which reads as -3600 in a signed 16-bit field; without the cast the expected
  // value would be the positive number.
  EXPECT_EQ(ir.area, static_cast<std::int16_t>(0xF1F0));
  EXPECT_EQ(ir.masterRecord, 0x0100FFFE);  // bytes FE FF 00 01, little-endian
  std::uint8_t idx2[kIndexLength];
  EncodeIndex(ir, idx2);
  EXPECT_EQ(Bytes(idx, kIndexLength), Bytes(idx2, kIndexLength));

  std::uint8_t desc[kDescriptionLength];
  // 31 is odd, so the pattern repeats only after 256 bytes and neighbouring 45-byte lines differ.
  for (int i = 0; i < kDescriptionLength; ++i) desc[i] = static_cast<std::uint8_t>(i * 31);
  DescriptionRecord dr;
  DecodeDescription(desc, dr);
  dr.SetLine(2, "+second line");
  std::uint8_t desc2[kDescriptionLength];
  EncodeDescription(dr, desc2);
  EXPECT_EQ(Bytes(desc2 + 45, 45), "+second line" + std::string(33, ' '));
  EXPECT_EQ(Bytes(desc, 45), Bytes(desc2, 45));
  EXPECT_EQ(Bytes(desc + 90, kDescriptionLength - 90), Bytes(desc2 + 90, kDescriptionLength - 90));
}

TEST(RecordLayoutTest, DeletedNameIsMarkAndElevenBlanks) {
  EXPECT_EQ(DeletedName(), std::string("\xFE", 1) + std::string(11, ' '));
  EXPECT_TRUE(IsDeletedName(DeletedName()));
  EXPECT_FALSE(IsDeletedName("FILE.ZIP    "));
}

// An exact half goes to the even neighbour: 399/266 is 1.5 and gives 2, while 665/266 is 2.5 and
// also gives 2. Anything past the half rounds up, as 46/18 does to 3.
TEST(CountTest, RoundsHalfToEven) {
  struct Case {
    std::int64_t length, record, count;
  } cases[] = {{0, 266, 0},   {532, 266, 2}, {399, 266, 2}, {133, 266, 0},
               {665, 266, 2}, {36, 18, 2},   {27, 18, 2},   {45, 18, 2},
               {46, 18, 3},   {200, 134, 1}, {67, 134, 0},  {201, 134, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(RoundHalfEven(c.length, c.record), c.count) << c.length << "/" << c.record;
}

// Writes a master file whose records carry the given names.
std::string MasterFile(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) {
    MasterRecord r;
    r.availability = '+';
    r.path = "None";
    r.name = n;
    std::uint8_t b[kMasterLength];
    EncodeMaster(r, b);
    bytes += Bytes(b, kMasterLength);
  }
  return bytes;
}

// Only the unbroken run of deleted records at the end is left out of the count. A deleted record
// in front of live ones still counts, so the case with B.ZIP and C.ZIP expects 3.
TEST(CountTest, MasterCountIsTrimmedOfDeletedRecordsAtTheEnd) {
  const std::string del = DeletedName();
  struct Case {
    std::vector<std::string> names;
    int expected;
  } cases[] = {{{}, 0},
               {{"A.ZIP", del, del}, 1},
               {{del, del, del}, 0},
               {{del, "B.ZIP", "C.ZIP"}, 3},
               {{"1", "2", "3", "4", "5", "6", "7", del, del, del}, 7}};
  for (const Case& c : cases) {
    TestBbs bbs;
    bbs.WriteConfig();
    bbs.WriteAreas({});
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterFile(c.names));
    // One blank 18-byte entry per master record. The index count is expected to keep its full
    // length even where the master count is trimmed.
    bbs.WriteFile("CORV/CORVDATA.IDX", std::string(18 * c.names.size(), '\0'));
    bbs.StartCycle();
    EXPECT_EQ(bbs.s().db.masterCount, c.expected);
    EXPECT_EQ(bbs.s().db.indexCount, static_cast<int>(c.names.size()));
  }
}

TEST(CountTest, MissingFilesAreCreatedEmpty) {
  TestBbs bbs;
  bbs.WriteConfig();
  bbs.WriteAreas({});
  bbs.StartCycle();
  EXPECT_EQ(bbs.s().db.masterCount, 0);
  EXPECT_EQ(bbs.s().db.indexCount, 0);
  EXPECT_EQ(bbs.s().db.areaCount, 0);
  for (const char* name : {"CORVDATA.BBS", "DESCFILE.BBS", "CORVDATA.IDX"})
    EXPECT_TRUE(bbs.Exists(std::string("CORV/") + name)) << name;
}

// With a deleted record last, the trimmed master count is 2 but the index count is 3. Writing at
// index count + 1 makes record 4; master count + 1 would overwrite record 3 and leave the file at
// three records.
TEST(CountTest, AppendedRecordLandsAfterTheLastIndexEntry) {
  TestBbs bbs;
  bbs.WriteConfig();
  bbs.WriteAreas({});
  bbs.WriteFile("CORV/CORVDATA.BBS", MasterFile({"A", "B", DeletedName()}));
  bbs.WriteFile("CORV/CORVDATA.IDX", std::string(18 * 3, '\0'));
  bbs.StartCycle();
  Database& db = bbs.s().db;
  MasterRecord master;
  master.name = "NEW.ZIP";
  // The result tests false on success, here and for ReadMaster.
  ASSERT_FALSE(WriteMaster(db, db.indexCount + 1, master));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS").size(), 4u * kMasterLength);
  ASSERT_FALSE(ReadMaster(db, 1, master));
  EXPECT_EQ(TrimRight(master.name), "A");
  // A record past the end of the file reads as zeros.
  ASSERT_FALSE(ReadMaster(db, 99, master));
  // The record still held "A" from the read before, so this also shows that the old name is
  // overwritten.
  EXPECT_EQ(master.name, std::string(12, '\0'));
}

}  // namespace

namespace {

TEST(ReplaceFileTest, ReplacesWholeAndKeepsPermissions) {
  TestBbs bbs;
  // Old contents longer than the new ones would leave a tail behind if the file were merely
  // overwritten in place.
  bbs.WriteFile("CORV/LIST.TXT", "old contents that are longer");
  chmod(bbs.Host("CORV/LIST.TXT").c_str(), 0600);
  ASSERT_EQ(ReplaceFileContents(bbs.Host("CORV/LIST.TXT"), "new"), 0);
  EXPECT_EQ(bbs.ReadFile("CORV/LIST.TXT"), "new");
  struct stat st;
  ASSERT_EQ(stat(bbs.Host("CORV/LIST.TXT").c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(bbs.Exists("CORV/LIST.TXT.cvtmp"));
  // A directory that cannot take the file reports the reason and leaves nothing.
  EXPECT_NE(ReplaceFileContents(bbs.Host("NOWHERE/LIST.TXT"), "x"), 0);
}

}  // namespace
