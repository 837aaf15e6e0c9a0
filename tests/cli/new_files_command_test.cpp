// corvantile lists --new-since: which outputs it writes, what it logs, the
// dry run, and a remember-file or list planted as a link out of the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "command_fixture.h"
#include "fsys/fsys.h"
#include "support/hostile_tree.h"

namespace {

// Runs the lists command with --new-since on a small board and checks the list, its memory file
// and the log. SetUp puts one old and one recent file on disk and imports them, so each test
// starts with both in the database and no list written. Which files count as new depends on their
// stamps measured against the fixture's fixed clock, so the dates in SetUp, the clock and the
// --new-since values have to be changed together.
class NewFilesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig({"Sam Sysop", "The Board", "", "ALLFILES.TXT"});
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    Arrive("OLD.ZIP", {2026, 12, 1, 8, 0, 0});
    Arrive("NEW.ZIP", {2026, 12, 21, 8, 0, 0});
    ASSERT_EQ(RunCommandOn(bbs, "import").status, 0);
    // Import must not write this list itself, or the later checks for it would say nothing about
    // the lists command.
    ASSERT_FALSE(bbs.Exists("CORV/ALLFILES.TXT"));
  }

  // The stamp is set after the write, because writing would set the modification time afresh.
  // DateTime starts with the year, while SetHostFileStamp takes the time first and then month, day
  // and year.
  void Arrive(const std::string& name, const DateTime& t) {
    const std::string host = bbs.Host("FILES/UTIL/" + name);
    bbs.WriteFile("FILES/UTIL/" + name, "data");
    ASSERT_EQ(SetHostFileStamp(host, t.hour, t.minute, t.second, t.month, t.day, t.year), 0);
  }

  // The blanks on both sides make the whole name match, so a longer name ending in NEW.ZIP does
  // not count.
  bool Lists(const std::string& name) {
    return bbs.ReadFile("CORV/NEWFILES.TXT").find(" " + name + " ") != std::string::npos;
  }

  // lstat looks at the entry itself; stat would follow a link and report its regular target.
  static bool IsRegularFile(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  TestBbs bbs;  // its clock stands at 2026-12-22 13:05:09
};

TEST_F(NewFilesCommandTest, OnlyTheNewFilesListIsWrittenUnlessListsAreNamed) {
  const CommandRun run = RunCommandOn(bbs, "lists --new-since 3");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(Lists("NEW.ZIP"));
  EXPECT_FALSE(Lists("OLD.ZIP"));
  EXPECT_FALSE(bbs.Exists("CORV/ALLFILES.TXT"));
  EXPECT_NE(run.log.find("wrote C:\\CORV\\NEWFILES.TXT: 1 new file, 4 bytes, in 1 area"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("lists: 1 of 1 outputs written"), std::string::npos) << run.log;

  // The date given is OLD.ZIP's own, 08:00 that day, so a file from the named day counts as new.
  const CommandRun both = RunCommandOn(bbs, "lists --all --new-since 2026-12-01");
  EXPECT_EQ(both.status, 0) << both.log;
  EXPECT_TRUE(bbs.Exists("CORV/ALLFILES.TXT"));
  EXPECT_TRUE(Lists("OLD.ZIP"));
  EXPECT_NE(both.log.find("lists: 2 of 2 outputs written"), std::string::npos) << both.log;
}

TEST_F(NewFilesCommandTest, AMissingMemoryIsLoggedAndEveryFileIsNew) {
  const CommandRun run = RunCommandOn(bbs, "lists --new-since last-run");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("no earlier new-files list remembered in C:\\CORV\\CORVNEWS.DAT: every "
                         "file is new"),
            std::string::npos)
      << run.log;
  EXPECT_TRUE(Lists("OLD.ZIP") && Lists("NEW.ZIP"));
  // The time remembered is the run's clock, not the stamp of the newest file listed.
  EXPECT_EQ(bbs.ReadFile("CORV/CORVNEWS.DAT"), "NEWFILES.TXT 2026-12-22T13:05:09\n");

  // The next night lists only what arrived after this run.
  Arrive("LATER.ZIP", {2026, 12, 22, 20, 0, 0});
  ASSERT_EQ(RunCommandOn(bbs, "import").status, 0);
  // LATER.ZIP's 20:00 on the 22nd falls between the remembered 13:05:09 and this new time, while
  // the other two stamps lie before both.
  bbs.s().dos.fixedClock = DateTime{2026, 12, 23, 13, 0, 0};
  const CommandRun next = RunCommandOn(bbs, "lists --new-since last-run");
  EXPECT_EQ(next.log.find("no earlier"), std::string::npos) << next.log;
  EXPECT_TRUE(Lists("LATER.ZIP"));
  EXPECT_FALSE(Lists("OLD.ZIP") || Lists("NEW.ZIP"));
}

TEST_F(NewFilesCommandTest, ADryRunWritesNothing) {
  // With last-run a real run would write both the list and the memory, so both are checked.
  const CommandRun run = RunCommandOn(bbs, "lists --new-since last-run --dry-run");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_FALSE(bbs.Exists("CORV/NEWFILES.TXT"));
  EXPECT_FALSE(bbs.Exists("CORV/CORVNEWS.DAT"));
}

TEST_F(NewFilesCommandTest, LinksInPlaceOfTheListAndItsMemoryAreReplacedNotFollowed) {
  hostile::HostileTree tree(bbs);
  // Were the memory followed, its time would leave no file new.
  const std::string memory = tree.Victim("memory", "NEWFILES.TXT 2030-01-01T00:00:00\n");
  const std::string list = tree.Victim("list", "a bulletin of someone else's");
  tree.Symlink("CORV/CORVNEWS.DAT", memory);
  tree.Symlink("CORV/NEWFILES.TXT", list);
  const CommandRun run = RunCommandOn(bbs, "lists --new-since last-run");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(tree.VictimsUnchanged());
  EXPECT_TRUE(tree.Strangers().empty());
  // The planted memory does name a time, so this line shows that its content was not used.
  EXPECT_NE(run.log.find("no earlier new-files list remembered"), std::string::npos) << run.log;
  EXPECT_TRUE(IsRegularFile(bbs.Host("CORV/CORVNEWS.DAT")));
  EXPECT_TRUE(IsRegularFile(bbs.Host("CORV/NEWFILES.TXT")));
  EXPECT_TRUE(Lists("OLD.ZIP") && Lists("NEW.ZIP"));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVNEWS.DAT"), "NEWFILES.TXT 2026-12-22T13:05:09\n");
}

}  // namespace
