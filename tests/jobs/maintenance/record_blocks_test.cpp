// The records' own blocks through the jobs that move records, and their
// check and repair.
#include "jobs/maintenance/record_blocks.h"

#include <map>

#include "jobs/maintenance/reindex.h"
#include "jobs/maintenance/sort.h"
#include "jobs/small_database.h"
#include "store/long_names.h"

namespace {

using namespace jobs_test;

// Remembers the CRC given to each name, so a record can be recognised after a job has changed its
// number. GiveBlocks must run after Make and before the job under test; the check may then follow
// each job in turn. Names in use must differ, since the map keeps one CRC per name.
class RecordBlocksTest : public SmallDatabase {
 protected:
  // Gives every record in use a block of its own whose CRC-32 tells its
  // name apart, and every deleted record a block too (the hole's old bytes).
  void GiveBlocks() {
    for (std::int32_t n = 1; n <= db_.masterCount; ++n) {
      MasterRecord m;
      ASSERT_FALSE(ReadMaster(db_, n, m));
      RecordExtension e;
      e.added = DateTime{2026, 1, n, 12, 0, 0};
      // The CRC comes from the record number at this moment: record 5 gets 0xC0DE0005 and must
      // keep it wherever a job puts it.
      e.crc32 = 0xC0DE0000u + static_cast<std::uint32_t>(n);
      WriteExtension(m, e);
      ASSERT_FALSE(WriteMaster(db_, n, m));
      // Deleted records get a block but no entry here, so a hole's block that ends up in a live
      // record shows as a wrong CRC.
      if (!IsDeletedName(m.name)) crcOf[TrimRight(m.name)] = *e.crc32;
    }
  }
  // Every record in use still carries its own block, the one given to it.
  void ExpectEveryBlockWithItsRecord() {
    std::size_t seen = 0;
    for (std::int32_t n = 1; n <= db_.masterCount; ++n) {
      MasterRecord m;
      ASSERT_FALSE(ReadMaster(db_, n, m));
      if (IsDeletedName(m.name)) continue;
      ++seen;
      const std::optional<RecordExtension> e = ReadExtension(m);
      ASSERT_TRUE(e.has_value()) << TrimRight(m.name) << " lost its block";
      EXPECT_EQ(e->crc32, crcOf[TrimRight(m.name)]) << TrimRight(m.name) << " has another's block";
    }
    // A record dropped by a job would pass the loop unnoticed; the count is what shows it.
    EXPECT_EQ(seen, crcOf.size());
  }
  std::map<std::string, std::uint32_t> crcOf;
};

TEST_F(RecordBlocksTest, BlocksStayWithTheirRecordsThroughCompactionSortAndReindex) {
  Make({{"ZED.ZIP", "C:\\B\\"},
        {"", "C:\\A\\"},
        {"MID.ZIP", "C:\\A\\"},
        {"", "C:\\A\\"},
        {"ABC.ZIP", "C:\\A\\"},
        {"OUT.ZIP", "C:\\ELSE\\"},
        {"LAST.ZIP", "C:\\B\\"}});
  GiveBlocks();
  // Seven entries, two of them without a name, become five records here, so the surviving records
  // take new numbers.
  ASSERT_FALSE(SortDatabase(db_, SortPolicy{true}, NoProgress()).error);
  EXPECT_EQ(db_.masterCount, 5);
  ExpectEveryBlockWithItsRecord();
  ASSERT_FALSE(SortDatabase(db_, SortPolicy{false}, NoProgress()).error);
  ExpectEveryBlockWithItsRecord();
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  ExpectEveryBlockWithItsRecord();
}

TEST_F(RecordBlocksTest, TheCheckFindsForeignBlocksAndBrokenNamesAndTheRepairClearsThem) {
  Make({{"GOOD.ZIP", "C:\\A\\"},
        {"COPIED.ZIP", "C:\\A\\"},
        {"NAMED.ZIP", "C:\\A\\"},
        {"LOST.ZIP", "C:\\A\\"},
        {"OLD.ZIP", "C:\\A\\"}});
  std::uint32_t offset = 0;
  // The name has to be stored before names.Load below, or the good reference in record 3 would
  // look broken too.
  ASSERT_FALSE(AppendLongName(dos_, "Named Game.zip", offset));
  MasterRecord good, copied, named, lost, old;
  ASSERT_FALSE(ReadMaster(db_, 1, good));
  ASSERT_FALSE(ReadMaster(db_, 2, copied));
  ASSERT_FALSE(ReadMaster(db_, 3, named));
  ASSERT_FALSE(ReadMaster(db_, 4, lost));
  ASSERT_FALSE(ReadMaster(db_, 5, old));
  RecordExtension e;
  e.crc32 = 7;
  WriteExtension(good, e);
  // Record 2 now carries the bytes of record 1's block under another name, which is what
  // blockNotOwn reports.
  copied.reserved = good.reserved;  // an older program's buffer
  e.longName = offset;
  WriteExtension(named, e);
  // The name was appended at offset, so a reference 1000 further on finds none, while the block
  // still belongs to its record.
  e.longName = offset + 1000;
  WriteExtension(lost, e);
  // The bytes 1 to 53 form no block of ours, and the check must report nothing for them.
  for (std::size_t i = 0; i < 53; ++i) old.reserved[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_FALSE(WriteMaster(db_, 1, good));
  ASSERT_FALSE(WriteMaster(db_, 2, copied));
  ASSERT_FALSE(WriteMaster(db_, 3, named));
  ASSERT_FALSE(WriteMaster(db_, 4, lost));
  ASSERT_FALSE(WriteMaster(db_, 5, old));
  LongNames names;
  ASSERT_FALSE(names.Load(dos_));
  const std::vector<Finding> findings = ExamineBlocks(Read("CORV/CORVDATA.BBS"), names);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].kind, FindingKind::blockNotOwn);
  EXPECT_EQ(findings[0].record, 2);
  EXPECT_EQ(findings[1].kind, FindingKind::longNameBroken);
  EXPECT_EQ(findings[1].record, 4);
  const std::string before = Read("CORV/CORVDATA.BBS");
  const RemovalOutcome mended = MendBlocks(db_, findings);
  ASSERT_FALSE(mended.error);
  EXPECT_EQ(mended.removed, (std::vector<std::int32_t>{2, 4}));
  const std::string after = Read("CORV/CORVDATA.BBS");
  EXPECT_TRUE(ExamineBlocks(after, names).empty());
  // Records 1, 3 and 5 (another program's bytes included) are untouched.
  for (std::size_t n : {1u, 3u, 5u})
    EXPECT_EQ(after.substr((n - 1) * kMasterLength, kMasterLength),
              before.substr((n - 1) * kMasterLength, kMasterLength));
  ASSERT_FALSE(ReadMaster(db_, 2, copied));
  // The two repairs differ: a foreign block is cleared to zeros whole, while a broken long name
  // costs only the reference and leaves the CRC of 7.
  EXPECT_EQ(copied.reserved, (std::array<std::uint8_t, 53>{}));
  ASSERT_FALSE(ReadMaster(db_, 4, lost));
  ASSERT_TRUE(ReadExtension(lost).has_value());
  EXPECT_EQ(ReadExtension(lost)->crc32, 7u);
  EXPECT_FALSE(ReadExtension(lost)->longName.has_value());
}

}  // namespace
