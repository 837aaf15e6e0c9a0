// The log tells what happened: after a write error the summary still ends
// it and counts what was written, and a list that could not be written is
// not counted as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_fixture.h"
#include "store/records.h"
#include "support/full_disk.h"

namespace {

int LinesStartingWith(const std::string& log, const std::string& start) {
  int n = 0;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (log.compare(at, start.size(), start) == 0) ++n;
    at = end == std::string::npos ? log.size() : end + 1;
  }
  return n;
}

std::string LastLine(const std::string& log) {
  const std::size_t from = log.rfind('\n', log.size() - 2);
  return log.substr(from == std::string::npos ? 0 : from + 1);
}

class TruthfulLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    for (int i = 0; i < 50; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.TXT", i);
      bbs.WriteFile(std::string("FILES/UTIL/") + name, "x");
    }
  }
  TestBbs bbs;
};

TEST_F(TruthfulLogTest, ADiskFullImportEndsWithWhatItAdded) {
  CommandRun run;
  {
    FileSizeLimit limit(6000);  // room for about ten descriptions
    run = RunCommandOn(bbs, "import");
  }
  EXPECT_EQ(run.status, 1);
  const int added = LinesStartingWith(run.log, "added ");
  EXPECT_GT(added, 0);
  EXPECT_LT(added, 50);
  EXPECT_EQ(LinesStartingWith(run.log, "error: Can't use "), 1) << run.log;
  const std::string last = LastLine(run.log);
  EXPECT_TRUE(last.starts_with("import: stopped: ")) << last;
  EXPECT_NE(last.find(": File too large; " + std::to_string(added) + " of 50 added, "),
            std::string::npos)
      << last;
}

TEST_F(TruthfulLogTest, ListsThatCouldNotBeWrittenAreNotCounted) {
  ASSERT_EQ(RunCommandOn(bbs, "import").status, 0);
  // The configuration names no catalogue list, and a directory stands
  // where the FILES.BBS goes: no output can be written.
  bbs.MakeDir("FILES/UTIL/FILES.BBS");
  CommandRun run = RunCommandOn(bbs, "lists");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LinesStartingWith(run.log, "wrote "), 0) << run.log;
  const int errors = LinesStartingWith(run.log, "error: ");
  EXPECT_GE(errors, 4) << run.log;
  EXPECT_EQ(LastLine(run.log),
            "lists: 0 of 4 outputs written, " + std::to_string(errors) + " errors\n");
}

// A directory that cannot be read hides its uploads: a warning, not "no
// files". Root reads every directory, so the case needs another user.
TEST_F(TruthfulLogTest, AnAreaDirectoryThatCannotBeReadIsAWarning) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  std::filesystem::permissions(bbs.Host("FILES/UTIL"), std::filesystem::perms::none);
  CommandRun run = RunCommandOn(bbs, "import");
  std::filesystem::permissions(bbs.Host("FILES/UTIL"), std::filesystem::perms::owner_all);
  EXPECT_EQ(run.log,
            "warning: area 1 Utilities: can't read C:\\FILES\\UTIL\\\n"
            "import: 0 files added, 0 duplicates left out, 0 names skipped\n");
}

// An upload the job cannot read is added (it is there), with a warning: the
// BBS cannot offer it as it is.
TEST_F(TruthfulLogTest, AnUploadThatCannotBeReadIsAWarning) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::filesystem::permissions(bbs.Host("FILES/UTIL/F07.TXT"), std::filesystem::perms::none);
  CommandRun run = RunCommandOn(bbs, "import");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find("\nwarning: added F07.TXT to 1 Utilities, but it can't be read\n"),
            std::string::npos)
      << run.log;
  EXPECT_EQ(LinesStartingWith(run.log, "added "), 49);
}

}  // namespace
