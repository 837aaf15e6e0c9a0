// corvantile check: its report lines and exit status.
#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

std::string Master(char availability, const std::string& path, const std::string& name) {
  return MasterBytes(availability, path, name);
}

std::string Entry(std::int16_t area, const std::string& name, std::int32_t record) {
  return IndexBytes(area, name, record);
}

class CheckCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    // The files have the size their records hold (MasterBytes' default).
    bbs.WriteFile("FILES/UTIL/A.ZIP", std::string(1234, 'a'));
    bbs.WriteFile("FILES/UTIL/C.ZIP", std::string(1234, 'c'));
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(3 * kDescriptionLength, ' '));
  }
  TestBbs bbs;
  const std::string path = "C:\\FILES\\UTIL\\";
};

TEST_F(CheckCommandTest, SoundDatabase) {
  bbs.WriteFile("CORV/CORVDATA.BBS", Master('+', path, "A.ZIP") + Master('+', path, "C.ZIP"));
  bbs.WriteFile("CORV/CORVDATA.IDX", Entry(1, "A.ZIP", 1) + Entry(1, "C.ZIP", 2));
  CommandRun run = RunCommandOn(bbs, "check");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log, "check: sound (2 records, 2 index entries)\n");
}

TEST_F(CheckCommandTest, DamageIsOneLineEachAndStatusOne) {
  // Record 2 is a second copy of record 1, record 3 has no entry and its
  // file is missing; the directory holds C.ZIP, which the index does not know.
  const std::string a = Master('+', path, "A.ZIP");
  bbs.WriteFile("CORV/CORVDATA.BBS", a + a + Master('+', path, "B.ZIP") + "x");
  bbs.WriteFile("CORV/CORVDATA.IDX", Entry(1, "A.ZIP", 1) + Entry(1, "A.ZIP", 7));
  const std::string problems =
      "warning: CORVDATA.BBS: 403 bytes, not a whole number of 134-byte records\n"
      "warning: index entry 2 (A.ZIP) points at record 7, outside CORVDATA.BBS\n"
      "warning: record 2 (A.ZIP) is a second copy of record 1\n"
      "warning: record 3 (B.ZIP) has no index entry\n"
      "warning: record 3: B.ZIP is missing from C:\\FILES\\UTIL\\\n";
  CommandRun run = RunCommandOn(bbs, "check");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.log, problems +
                         "area 1 Utilities: 1 file in C:\\FILES\\UTIL\\ not in the database\n"
                         "check: 5 problems (3 records, 2 index entries)\n");
  // --quiet keeps the problems and drops the count and the summary.
  run = RunCommandOn(bbs, "check --quiet");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.log, problems);
}

// What compacting leaves when it is killed after moving F.ZIP from record 4
// into the deleted record 2: F.ZIP twice, and the old index.
TEST_F(CheckCommandTest, RepairAfterAnInterruptedCompaction) {
  const std::string f = Master('+', path, "C.ZIP");
  std::string deleted = Master('+', path, "B.ZIP");
  deleted.replace(65, 12, DeletedName());
  bbs.WriteFile("CORV/CORVDATA.BBS", Master('+', path, "A.ZIP") + f + deleted + f);
  bbs.WriteFile("CORV/CORVDATA.IDX", Entry(1, "A.ZIP", 1) + Entry(1, DeletedName(), 2) +
                                         Entry(1, DeletedName(), 3) + Entry(1, "C.ZIP", 4));
  bbs.WriteFile("CORV/DESCFILE.BBS", std::string(4 * kDescriptionLength, ' '));

  // Every problem is mended: the database is sound at the end, status 0.
  CommandRun run = RunCommandOn(bbs, "check --repair");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log,
            "warning: index entry 2 is (deleted), but its record 2 is C.ZIP\n"
            "warning: record 2 (C.ZIP) is a second copy of record 4\n"
            "removed record 2, a second copy\n"
            "index re-created: 4 entries\n"
            "check: 2 problems, sound after the repair (4 records, 4 index entries)\n");
  // The copy the old index did not show is gone, the other one is indexed.
  const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
  EXPECT_TRUE(IsDeletedName(master.substr(kMasterLength + 65, 12)));
  EXPECT_EQ(master.substr(3 * kMasterLength), f);
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX"), Entry(1, "A.ZIP", 1) + Entry(1, DeletedName(), 2) +
                                                   Entry(1, DeletedName(), 3) +
                                                   Entry(1, "C.ZIP", 4));
  run = RunCommandOn(bbs, "check");
  EXPECT_EQ(run.status, 0) << run.log;
}

// What a crash while adding leaves: records past the last index entry.
TEST_F(CheckCommandTest, RepairIndexesTheRecordsThatNoEntryPointsAt) {
  bbs.WriteFile("CORV/CORVDATA.BBS", Master('+', path, "A.ZIP") + Master('+', path, "C.ZIP"));
  bbs.WriteFile("CORV/CORVDATA.IDX", Entry(1, "A.ZIP", 1));
  CommandRun run = RunCommandOn(bbs, "check --repair");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log,
            "warning: record 2 (C.ZIP) has no index entry\n"
            "area 1 Utilities: 1 file in C:\\FILES\\UTIL\\ not in the database\n"
            "index re-created: 2 entries\n"
            "check: 1 problem, sound after the repair (2 records, 2 index entries)\n");
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX"), Entry(1, "A.ZIP", 1) + Entry(1, "C.ZIP", 2));
}

// A missing file is reported, and the repair writes nothing for it.
TEST_F(CheckCommandTest, RepairLeavesWhatOnlyTheSysopCanMend) {
  bbs.WriteFile("CORV/CORVDATA.BBS", Master('+', path, "A.ZIP") + Master('+', path, "GONE.ZIP"));
  bbs.WriteFile("CORV/CORVDATA.IDX", Entry(1, "A.ZIP", 1) + Entry(1, "GONE.ZIP", 2));
  bbs.WriteFile("FILES/UTIL/C.ZIP", "");
  const auto before = bbs.Files();
  CommandRun run = RunCommandOn(bbs, "check --repair");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.log,
            "warning: record 2: GONE.ZIP is missing from C:\\FILES\\UTIL\\\n"
            "area 1 Utilities: 1 file in C:\\FILES\\UTIL\\ not in the database\n"
            "check: 1 problem, 1 left after the repair (2 records, 2 index entries)\n");
  EXPECT_EQ(bbs.Files(), before);
}

// A data file that cannot be written ends the command with the error
// window's words and status 1; the old file stays as it was.
TEST_F(CheckCommandTest, ADataFileErrorEndsTheCommandAndLosesNothing) {
  std::string master, index;
  for (int n = 1; n <= 100; ++n) {
    master += Master('+', path, "A.ZIP");
    index += Entry(1, "B.ZIP", n);
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  // Writes past 1,000 bytes fail as on a full disk.
  CommandRun run = RunCommandWithFileLimit(bbs, "reindex", 1000);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.log,
            "error: Can't use CORVDATA.IDX: File too large. The program ends.\n"
            "reindex: stopped: CORVDATA.IDX: File too large\n");
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX"), index);
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS"), master);
}

}  // namespace
