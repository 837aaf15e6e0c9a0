// corvantile copy and move: a failure's log line gives the system's reason,
// in the words the full-screen program shows in its window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

// Provokes system errors in copy and move and checks that the log gives the reason. Each test
// calls OneRecord to say where the database places a file, then puts an upload of that name in
// C:\IN; the command takes the destination from the record.
class TransferCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\FILES.BBS", "C:\\FILES\\", '0'}});
    bbs.MakeDir("IN");
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(kDescriptionLength, ' '));
  }
  // Record 1 in area 1 is the sole entry, matching the single blank description SetUp writes.
  void OneRecord(const std::string& path, const std::string& name) {
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', path, name));
    bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, name, 1));
  }
  TestBbs bbs;
};

TEST_F(TransferCommandTest, ADirectoryThatCannotBeMadeSaysWhy) {
  // With a plain file at C:\PLAIN, making SUB below it fails with ENOTDIR.
  bbs.WriteFile("PLAIN", "an ordinary file where a directory should be");
  OneRecord("C:\\PLAIN\\SUB\\", "NEW.ZIP");
  bbs.WriteFile("IN/NEW.ZIP", "new");
  CommandRun run = RunCommandOn(bbs, "copy C:\\IN");
  EXPECT_NE(run.log.find("can't create C:\\PLAIN\\SUB\\: Not a directory; the run ends\n"),
            std::string::npos)
      << run.log;
}

TEST_F(TransferCommandTest, AFailedTransferSaysWhy) {
  bbs.MakeDir("DDRIVE/FILES");
  MapDrive(bbs.s().dos, 'D', bbs.Host("DDRIVE"));
  OneRecord("D:\\FILES\\", "BIG.ZIP");
  bbs.WriteFile("IN/BIG.ZIP", std::string(200000, 'b'));
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit drops, so it can be raised again. The 200000-byte upload, written
  // beforehand, exceeds 65536.
  rlimit limit{65536, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  CommandRun run = RunCommandOn(bbs, "move C:\\IN");
  // The limit holds for the whole process, so it is lifted before anything else is written.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_NE(run.log.find("could not move BIG.ZIP to D:\\FILES\\: File too large\n"),
            std::string::npos)
      << run.log;
  // A failed move must leave the source whole.
  EXPECT_EQ(bbs.ReadFile("IN/BIG.ZIP"), std::string(200000, 'b'));
}

}  // namespace
