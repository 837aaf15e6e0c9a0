// corvantile check: its report lines and exit status.
#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

std::string Master(char availability, const std::string& path, const std::string& name) {
  MasterRecord m;
  m.availability = availability;
  m.path = PadRight(path, 64);
  m.name = PadRight(name, 12);
  m.size = 1234;
  std::string bytes(kMasterLength, '\0');
  EncodeMaster(m, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

std::string Entry(std::int16_t area, const std::string& name, std::int32_t record) {
  IndexRecord r;
  r.area = area;
  r.name = PadRight(name, 12);
  r.masterRecord = record;
  std::string bytes(kIndexLength, '\0');
  EncodeIndex(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

class CheckCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    bbs.WriteFile("FILES/UTIL/A.ZIP", "a");
    bbs.WriteFile("FILES/UTIL/C.ZIP", "c");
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
      "CORVDATA.BBS: 403 bytes, not a whole number of 134-byte records\n"
      "index entry 2 (A.ZIP) points at record 7, outside CORVDATA.BBS\n"
      "record 2 (A.ZIP) is a second copy of record 1\n"
      "record 3 (B.ZIP) has no index entry\n"
      "record 3: B.ZIP is missing from C:\\FILES\\UTIL\\\n";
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

}  // namespace
