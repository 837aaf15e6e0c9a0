// What corvantile copy/move --overwrite does to the record of the file it
// replaces, and what add says when the host has no arj.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

class TransferRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Games", "C:\\FILES\\FILES.BBS", "C:\\FILES\\", '0'}});
    bbs.MakeDir("FILES");
    bbs.MakeDir("IN");
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', "C:\\FILES\\", "MAZE.TXT", 749));
    bbs.WriteFile("CORV/DESCFILE.BBS",
                  std::string(kDescriptionTextLength, ' ') +
                      std::string(kDescriptionLength - kDescriptionTextLength, '\0'));
    bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "MAZE.TXT", 1));
  }
  std::int32_t RecordSize() {
    const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
    return GetInt32(reinterpret_cast<const std::uint8_t*>(master.data()) + kMasterSizeOffset);
  }
  TestBbs bbs;
};

// Without --overwrite a target of another size is kept, and so is the
// record; with it both take the upload's bytes and size, with a line.
TEST_F(TransferRecordTest, OverwriteReplacesTheFileAndTheRecordTakesItsSize) {
  for (const char* command : {"copy", "move"}) {
    SCOPED_TRACE(command);
    bbs.WriteFile("FILES/MAZE.TXT", std::string(749, 'o'));
    bbs.WriteFile("IN/MAZE.TXT", std::string(316, 'n'));
    CommandRun run = RunCommandOn(bbs, std::string(command) + " C:\\IN");
    EXPECT_NE(run.log.find("kept C:\\FILES\\MAZE.TXT: it exists (--overwrite replaces it)"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(bbs.ReadFile("FILES/MAZE.TXT"), std::string(749, 'o'));
    EXPECT_EQ(RecordSize(), 749);
    run = RunCommandOn(bbs, std::string(command) + " C:\\IN --overwrite");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.log.find("record of MAZE.TXT: size 749 -> 316\n"), std::string::npos) << run.log;
    EXPECT_EQ(bbs.ReadFile("FILES/MAZE.TXT"), std::string(316, 'n'));
    EXPECT_EQ(RecordSize(), 316);
    EXPECT_EQ(bbs.Exists("IN/MAZE.TXT"), std::string(command) == "copy");
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', "C:\\FILES\\", "MAZE.TXT", 749));
  }
}

// An upload of 3 GiB is added with the largest size the record holds, with
// a line saying so, and then moved into its area like any other.
TEST_F(TransferRecordTest, AThreeGibUploadGetsTheLargestRecordSizeWithALine) {
  bbs.MakeDir("UPLOAD");
  bbs.WriteFile("UPLOAD/HUGE.ISO", "");
  ASSERT_EQ(truncate(bbs.Host("UPLOAD/HUGE.ISO").c_str(), std::int64_t{3} << 30), 0);
  const std::string line =
      "record of HUGE.ISO: the file has 3221225472 bytes, the record holds 2147483647, the "
      "largest size it can\n";
  CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1");
  EXPECT_NE(run.log.find(line), std::string::npos) << run.log;
  const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
  ASSERT_EQ(master.size(), 2u * kMasterLength);
  EXPECT_EQ(GetInt32(reinterpret_cast<const std::uint8_t*>(master.data()) + kMasterLength +
                     kMasterSizeOffset),
            2147483647);
  run = RunCommandOn(bbs, "move C:\\UPLOAD");
  EXPECT_NE(run.log.find("move: 1 of 1 files moved (3221225472 bytes), 0 left\n"),
            std::string::npos)
      << run.log;
  EXPECT_TRUE(bbs.Exists("FILES/HUGE.ISO"));
}

// Without arj, add warns once however many ARJ archives it meets, and its
// summary counts them.
TEST_F(TransferRecordTest, AMissingArjIsOneWarningAndCountsInTheSummary) {
  bbs.MakeDir("UPLOAD");
  for (const char* name : {"UPLOAD/ONE.ARJ", "UPLOAD/TWO.ARJ"})
    bbs.WriteFile(name, std::string("\x60\xea", 2) + std::string(100, 'x'));
  setenv("CORVANTILE_ARJ", bbs.Host("NOWHERE/arj").c_str(), 1);
  const CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1");
  unsetenv("CORVANTILE_ARJ");
  const std::string warning = "arj is not installed: ARJ archives get no description";
  const std::size_t first = run.log.find(warning);
  EXPECT_NE(first, std::string::npos) << run.log;
  EXPECT_EQ(run.log.find(warning, first + 1), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(", 2 ARJ archives without description (no arj)\n"), std::string::npos)
      << run.log;
}

}  // namespace
