// The program's own block in a master record's reserved bytes, and the
// names file its long-name references point into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/state.h"
#include "store/long_names.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

// Checks the block of extra facts kept in a master record's reserved bytes, and the file of long
// names that one of those facts points into. WriteExtension packs the facts into the reserved
// bytes, EncodeMaster and DecodeMaster carry them through the disk form, and ReadExtension gives
// them back, or nothing when the bytes are not a valid block for that record. The long-name tests
// append names, keep the returned offsets and look the names up by them after a Load.
MasterRecord Record(const std::string& name) {
  MasterRecord r;
  r.availability = '+';
  r.path = "C:\\FILES\\GAMES\\";
  r.name = name;
  r.size = 4242;
  return r;
}

// The values are picked to survive and to show their order: the second is even because a DOS stamp
// counts in steps of two, and the bytes of the hash and of longName all differ, so a swapped or
// shifted byte is seen.
RecordExtension Full() {
  RecordExtension e;
  e.added = DateTime{2026, 12, 30, 23, 4, 58};
  e.crc32 = 0xCBF43926u;
  e.sha256.emplace();
  for (std::size_t i = 0; i < 32; ++i) (*e.sha256)[i] = static_cast<std::uint8_t>(0xA0 + i);
  e.longName = 0x01020304u;
  return e;
}

// Through the bytes of a record on disk and back.
MasterRecord ThroughBytes(const MasterRecord& r) {
  std::uint8_t b[kMasterLength];
  EncodeMaster(r, b);
  MasterRecord back;
  DecodeMaster(b, back);
  return back;
}

TEST(RecordExtensionTest, EveryCombinationOfFactsComesBackAsWritten) {
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    RecordExtension e;
    const RecordExtension full = Full();
    if (mask & 1) e.added = full.added;
    if (mask & 2) e.crc32 = full.crc32;
    if (mask & 4) e.sha256 = full.sha256;
    if (mask & 8) e.longName = full.longName;
    MasterRecord r = Record("DOOM19S.ZIP");
    WriteExtension(r, e);
    const std::optional<RecordExtension> back = ReadExtension(ThroughBytes(r));
    // With mask 0 the block holds no fact at all, yet it must still read as present and not as a
    // record without a block.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, e);
    // 49 bytes of block, the last 4 reserved bytes zero.
    for (std::size_t i = kExtensionLength; i < 53; ++i) EXPECT_EQ(r.reserved[i], 0);
  }
}

TEST(RecordExtensionTest, TheBlockIsPackedLittleEndianAtItsPlaces) {
  MasterRecord r = Record("DOOM19S.ZIP");
  WriteExtension(r, Full());
  std::uint8_t b[kMasterLength];
  EncodeMaster(r, b);
  // The reserved bytes follow the 12-byte name at 65 and the 4-byte size at 77, so they start at
  // 81.
  const std::uint8_t* block = b + 81;
  EXPECT_EQ(block[0], 'C');
  EXPECT_EQ(block[1], 'X');
  EXPECT_EQ(block[2], 1);
  EXPECT_EQ(block[3], 15);
  // 2026-12-30 23:04:58: date (46 << 9 | 12 << 5 | 30), time (23 << 11 | 4 << 5 | 29).
  EXPECT_EQ(block[4] | block[5] << 8, 23 << 11 | 4 << 5 | 29);
  // DOS dates count years from 1980, so 2026 is stored as 46.
  EXPECT_EQ(block[6] | block[7] << 8, 46 << 9 | 12 << 5 | 30);
  EXPECT_EQ(GetInt32(block + 8), static_cast<std::int32_t>(0xCBF43926u));
  EXPECT_EQ(block[12], 0xA0);
  EXPECT_EQ(block[43], 0xA0 + 31);
  EXPECT_EQ(GetInt32(block + 44), 0x01020304);
  // The other fields are untouched by the block.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 65), 12), "DOOM19S.ZIP ");
  EXPECT_EQ(GetInt32(b + 77), 4242);
}

TEST(RecordExtensionTest, BytesThatAreNoBlockOfThisRecordReadAsAbsent) {
  MasterRecord own = Record("DOOM19S.ZIP");
  WriteExtension(own, Full());
  struct Case {
    const char* what;
    MasterRecord record;
  };
  std::vector<Case> cases;
  cases.push_back({"zeros, as an older program leaves them", Record("DOOM19S.ZIP")});
  MasterRecord foreign = Record("DOOM19S.ZIP");
  for (std::size_t i = 0; i < 53; ++i) foreign.reserved[i] = static_cast<std::uint8_t>(7 * i + 1);
  cases.push_back({"another program's bytes", foreign});
  // An older program appending QUAKE.ZIP from a buffer that held DOOM19S.ZIP.
  MasterRecord copied = Record("QUAKE.ZIP");
  // The block is intact and only the name differs, so ReadExtension has to tie the block to the
  // record's name; otherwise QUAKE.ZIP would take over the facts of DOOM19S.ZIP.
  copied.reserved = own.reserved;
  cases.push_back({"a block copied under another name", copied});
  MasterRecord renamed = own;
  renamed.name = "DOOM19S.ZIQ";
  cases.push_back({"a block whose record was renamed by an older program", renamed});
  // The flipped bytes lie in the header (2 and 3), the CRC (9), the hash (30) and the block's last
  // byte (48). Damage to a fact must void the block just as damage to the header does.
  for (std::size_t byte : {2u, 3u, 9u, 30u, 48u}) {
    MasterRecord damaged = own;
    damaged.reserved[byte] ^= 0x40;
    cases.push_back({"a block with a changed byte", damaged});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ReadExtension(ThroughBytes(c.record)).has_value());
  }
}

TEST(RecordExtensionTest, AnOldFormatRecordKeepsEveryReservedByte) {
  MasterRecord r = Record("README.TXT");
  // The values run from 200 down to 148, so none is zero and a cleared or moved byte shows in the
  // comparison.
  for (std::size_t i = 0; i < 53; ++i) r.reserved[i] = static_cast<std::uint8_t>(200 - i);
  std::uint8_t b[kMasterLength];
  EncodeMaster(r, b);
  MasterRecord back;
  DecodeMaster(b, back);
  EXPECT_FALSE(ReadExtension(back).has_value());
  std::uint8_t again[kMasterLength];
  EncodeMaster(back, again);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), kMasterLength),
            std::string(reinterpret_cast<char*>(again), kMasterLength));
}

TEST(RecordExtensionTest, DosStampsRoundTripAndInvalidOnesAreNoDate) {
  const DateTime t{1999, 2, 28, 13, 59, 30};
  const std::optional<DateTime> back = UnpackDosStamp(PackDosStamp(t));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->year, 1999);
  EXPECT_EQ(back->month, 2);
  EXPECT_EQ(back->day, 28);
  EXPECT_EQ(back->hour, 13);
  EXPECT_EQ(back->minute, 59);
  EXPECT_EQ(back->second, 30);
  EXPECT_FALSE(UnpackDosStamp(0).has_value());                                // month 0
  // The date is in the high 16 bits and the time in the low 16. Month 1 and day 1 are valid here,
  // which leaves the hour as the only reason to refuse.
  EXPECT_FALSE(UnpackDosStamp((1u << 5 | 1) << 16 | 24u << 11).has_value());  // hour 24
}

class LongNamesTest : public ::testing::Test {
 protected:
  TestBbs bbs;
  // Must stay below bbs: members are initialized in order of declaration, and this reference is
  // taken from it.
  DosSystem& dos = bbs.s().dos;
};

TEST_F(LongNamesTest, NamesAreAppendedAndFoundAtTheirOffsets) {
  // Starting from 99 shows that the first offset, 0, was really stored by the call.
  std::uint32_t first = 99, second = 99;
  ASSERT_FALSE(AppendLongName(dos, "My Game v1.2.zip", first));
  ASSERT_FALSE(AppendLongName(dos, "Übersicht.md", second));
  EXPECT_EQ(first, 0u);
  // Each name follows a 2-byte little-endian length. The first name has 16 bytes, so the second
  // entry starts at 18.
  EXPECT_EQ(second, 2u + 16u);
  LongNames names;
  ASSERT_FALSE(names.Load(dos));
  EXPECT_EQ(names.At(first), "My Game v1.2.zip");
  EXPECT_EQ(names.At(second), "Übersicht.md");
  EXPECT_FALSE(names.At(1).has_value());    // inside a name: a length of zero or past the end
  EXPECT_FALSE(names.At(500).has_value());  // past the end
  EXPECT_EQ(bbs.ReadFile("CORV/CORVNAME.DAT").substr(0, 4), std::string("\x10\0My", 4));
}

TEST_F(LongNamesTest, BadNamesAreRefusedAndACutOffNameIsNoName) {
  std::uint32_t offset = 0;
  EXPECT_TRUE(AppendLongName(dos, "", offset));
  EXPECT_TRUE(AppendLongName(dos, std::string(kLongNameLimit + 1, 'a'), offset));
  // The byte 0xFF cannot occur in UTF-8.
  EXPECT_TRUE(AppendLongName(dos, "bad\xFF.zip", offset));
  // The length says 5 but two bytes follow. The explicit size 4 is needed because the string holds
  // a NUL. Load still succeeds; it is the lookup that finds no name.
  bbs.WriteFile("CORV/CORVNAME.DAT", std::string("\x05\0ab", 4));
  LongNames names;
  ASSERT_FALSE(names.Load(dos));
  EXPECT_FALSE(names.At(0).has_value());
}

TEST_F(LongNamesTest, AMissingFileHoldsNoNamesAndASymlinkIsNeverFollowed) {
  LongNames names;
  EXPECT_FALSE(names.Load(dos));
  EXPECT_FALSE(names.At(0).has_value());
  bbs.WriteFile("victim.txt", "untouched");
  std::filesystem::create_symlink(bbs.Host("victim.txt"), bbs.Host("CORV/CORVNAME.DAT"));
  std::uint32_t offset = 0;
  EXPECT_TRUE(AppendLongName(dos, "long name.zip", offset));
  // Unlike a missing file, which loads as empty, a link at the path is an error for reading as
  // well as for appending.
  EXPECT_TRUE(names.Load(dos));
  EXPECT_EQ(bbs.ReadFile("victim.txt"), "untouched");
}

}  // namespace
