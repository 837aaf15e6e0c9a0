// The commands of an unattended night: uploads still arriving are left
// alone, check compares sizes, missing listing directories, and nightly
// running every step in order.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

class NightTest : public ::testing::Test {
 protected:
  // Areas 1 Utilities and 2 Games; one record, TOOL.ZIP in Utilities.
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
                    {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    for (const char* dir : {"FILES/UTILS", "FILES/GAMES", "UPLOAD"}) bbs.MakeDir(dir);
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', "C:\\FILES\\UTILS\\", "TOOL.ZIP", 8));
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(kDescriptionLength, ' '));
    bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "TOOL.ZIP", 1));
    bbs.WriteFile("FILES/UTILS/TOOL.ZIP", "the tool");
  }

  // A file modified the given number of seconds ago.
  void WriteAged(const std::string& relative, const std::string& bytes, int seconds) {
    bbs.WriteFile(relative, bytes);
    const std::time_t then = std::time(nullptr) - seconds;
    utimbuf times{then, then};
    ASSERT_EQ(utime(bbs.Host(relative).c_str(), &times), 0);
  }

  TestBbs bbs;
};

bool Has(const std::string& log, const std::string& line) {
  return log.find(line + "\n") != std::string::npos;
}

// A file 10 s old may still be arriving; one 200 s old has stopped.
TEST_F(NightTest, UploadsYoungerThanTheMinimumAgeAreLeftAlone) {
  struct Case {
    const char* line;
    const char* dir;      // where the two files are put
    const char* youngIs;  // the start of the young file's log line
    const char* oldIs;    // the old file's log line
  };
  const Case cases[] = {
      {"add C:\\UPLOAD --area 2 --min-age 120", "UPLOAD", "passed over YOUNG.ZIP: modified ",
       "added OLD.ZIP to 2 Games (no description)"},
      {"import --min-age 120", "FILES/GAMES", "passed over YOUNG.ZIP: modified ",
       "added OLD.ZIP to 2 Games (no description)"},
      {"copy C:\\UPLOAD --min-age 120", "UPLOAD", "left YOUNG.ZIP: modified ",
       "copied OLD.ZIP to C:\\FILES\\GAMES\\"},
      {"move C:\\UPLOAD --min-age 120", "UPLOAD", "left YOUNG.ZIP: modified ",
       "moved OLD.ZIP to C:\\FILES\\GAMES\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const char* dir : {"FILES/GAMES", "UPLOAD"}) std::filesystem::remove_all(bbs.Host(dir));
    SetUp();
    const bool transfer =
        std::string(c.line).starts_with("copy") || std::string(c.line).starts_with("move");
    if (transfer) {
      // Both known to the database, as add leaves them for move.
      bbs.WriteFile("CORV/CORVDATA.BBS",
                    bbs.ReadFile("CORV/CORVDATA.BBS") +
                        MasterBytes('+', "C:\\FILES\\GAMES\\", "YOUNG.ZIP", 5) +
                        MasterBytes('+', "C:\\FILES\\GAMES\\", "OLD.ZIP", 3));
      bbs.WriteFile("CORV/CORVDATA.IDX", bbs.ReadFile("CORV/CORVDATA.IDX") +
                                             IndexBytes(2, "YOUNG.ZIP", 2) +
                                             IndexBytes(2, "OLD.ZIP", 3));
      bbs.WriteFile("CORV/DESCFILE.BBS", std::string(3 * kDescriptionLength, ' '));
    }
    WriteAged(std::string(c.dir) + "/YOUNG.ZIP", "young", 10);
    WriteAged(std::string(c.dir) + "/OLD.ZIP", "old", 200);
    CommandRun run = RunCommandOn(bbs, c.line);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find(c.youngIs), std::string::npos) << run.log;
    EXPECT_TRUE(Has(run.log, c.oldIs)) << run.log;
    EXPECT_EQ(run.log.find("YOUNG.ZIP to"), std::string::npos) << run.log;
    EXPECT_TRUE(bbs.Exists(std::string(c.dir) + "/YOUNG.ZIP"));
    if (!transfer) {
      EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX").find("YOUNG"), std::string::npos);
    }
    // --min-age 0 takes it.
    std::string again = std::string(c.line);
    again.replace(again.find("120"), 3, "0");
    run = RunCommandOn(bbs, again);
    EXPECT_NE(run.log.find("YOUNG.ZIP"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find(c.youngIs), std::string::npos) << run.log;
  }
}

TEST_F(NightTest, CheckComparesSizesAndRepairStoresTheFileSize) {
  bbs.WriteFile("FILES/UTILS/TOOL.ZIP", "the whole tool, now complete");
  CommandRun run = RunCommandOn(bbs, "check");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Has(run.log, "record 1: TOOL.ZIP in C:\\FILES\\UTILS\\ is 28 bytes, the record says 8"))
      << run.log;
  run = RunCommandOn(bbs, "check --repair");
  EXPECT_TRUE(Has(run.log, "stored the file's size in record 1")) << run.log;
  MasterRecord m;
  DecodeMaster(reinterpret_cast<const std::uint8_t*>(bbs.ReadFile("CORV/CORVDATA.BBS").data()), m);
  EXPECT_EQ(m.size, 28);
  EXPECT_EQ(RunCommandOn(bbs, "check").log, "check: sound (1 record, 1 index entry)\n");
}

// Area 2's listing lies two levels below C:\FILES, which exists.
class ListingChainTest : public NightTest {
 protected:
  void SetUp() override {
    NightTest::SetUp();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
                    {"Games", "C:\\FILES\\NOWHERE\\DEEP\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
  }
};

TEST_F(ListingChainTest, TheWholeChainIsCreated) {
  CommandRun run = RunCommandOn(bbs, "lists --files-bbs");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(Has(run.log, "creating the directory of C:\\FILES\\NOWHERE\\DEEP\\FILES.BBS"));
  EXPECT_TRUE(bbs.Exists("FILES/NOWHERE/DEEP/FILES.BBS"));
}

TEST_F(ListingChainTest, NoCreateMakesItTheAreasError) {
  CommandRun run = RunCommandOn(bbs, "lists --files-bbs --no-create");
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("The directory C:\\FILES\\NOWHERE\\DEEP does not exist."),
            std::string::npos)
      << run.log;
  EXPECT_TRUE(Has(run.log, "wrote C:\\FILES\\UTILS\\FILES.BBS")) << run.log;
  EXPECT_FALSE(bbs.Exists("FILES/NOWHERE"));
}

// The lines of a log that start with the text.
std::string LinesStarting(const std::string& log, const std::string& start) {
  std::string lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    std::string line = log.substr(at, end - at);
    // The severity word of a warning or an error line aside.
    for (const char* severity : {"warning: ", "error: "})
      if (line.starts_with(severity)) line.erase(0, std::string_view(severity).size());
    if (line.starts_with(start)) lines += line + "\n";
    at = end == std::string::npos ? log.size() : end + 1;
  }
  return lines;
}

TEST_F(NightTest, NightlyRunsEveryStepInOrder) {
  WriteAged("FILES/GAMES/MAZE.ZIP", "a maze", 600);
  WriteAged("UPLOAD/MAZE.ZIP", "a maze", 600);
  CommandRun run = RunCommandOn(bbs, "nightly --uploads C:\\UPLOAD");
  // The configuration names no catalogue lists: the lists step fails (status 1),
  // after writing every FILES.BBS.
  EXPECT_EQ(run.status, 1) << run.log;
  // The frozen clock of the test gives every step the same time.
  std::string steps;
  for (const char* step :
       {"check --repair", "import", "move C:\\UPLOAD", "sort --compact", "lists"})
    steps += "nightly: " + std::string(step) + " at 13:05:09\nnightly: " + step +
             " ended at 13:05:09, status " + (step == std::string("lists") ? "1" : "0") + "\n";
  EXPECT_EQ(LinesStarting(run.log, "nightly: "), steps + "nightly: 1 step failed, 0 left out\n");
  for (const char* line :
       {"added MAZE.ZIP to 2 Games (no description)", "wrote C:\\FILES\\GAMES\\FILES.BBS"})
    EXPECT_TRUE(Has(run.log, line)) << line << "\n" << run.log;
  EXPECT_TRUE(bbs.Exists("FILES/GAMES/FILES.BBS"));
}

// An import that fails hard (DESCFILE.BBS cannot grow past 1,000 bytes)
// stops no other step: the lists are still written.
TEST_F(NightTest, AFailingImportStopsNoOtherStep) {
  WriteAged("FILES/GAMES/MAZE.ZIP", "a maze", 600);
  CommandRun run = RunCommandWithFileLimit(bbs, "nightly", 1000);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.log.find("nightly: import ended at 13:05:09, status 1\n"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("Can't use DESCFILE.BBS: File too large."), std::string::npos) << run.log;
  for (const char* step : {"sort --compact", "lists"})
    EXPECT_NE(run.log.find("nightly: " + std::string(step) + " at "), std::string::npos) << step;
  EXPECT_TRUE(Has(run.log, "wrote C:\\FILES\\UTILS\\FILES.BBS")) << run.log;
  EXPECT_TRUE(Has(run.log, "nightly: 2 steps failed, 0 left out")) << run.log;
}

// A check that cannot read the database leaves every later step out.
TEST_F(NightTest, ACheckThatCannotReadTheDatabaseStopsTheRest) {
  std::filesystem::remove(bbs.Host("CORV/CORVDATA.BBS"));
  bbs.MakeDir("CORV/CORVDATA.BBS");
  const auto before = bbs.Files();
  CommandRun run = RunCommandOn(bbs, "nightly --uploads C:\\UPLOAD");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LinesStarting(run.log, "nightly: "),
            "nightly: check --repair at 13:05:09\n"
            "nightly: check --repair ended at 13:05:09, status 1\n"
            "nightly: import left out, the check failed\n"
            "nightly: move C:\\UPLOAD left out, the check failed\n"
            "nightly: sort --compact left out, the check failed\n"
            "nightly: lists left out, the check failed\n"
            "nightly: 1 step failed, 4 left out\n");
  EXPECT_TRUE(bbs.Files() == before);
}

// New files for a night: a listing in Games naming a file beside it (and
// the same file found again by the directory pass), a plain new file, and
// two uploads known to no record yet.
void PutNewFiles(TestBbs& bbs) {
  bbs.WriteFile("FILES/GAMES/FILES.BBS", "MAZE.ZIP    A maze with ten levels\r\n");
  bbs.WriteFile("FILES/GAMES/MAZE.ZIP", "a maze");
  bbs.WriteFile("FILES/GAMES/CHESS.ZIP", "a chess game");
  bbs.WriteFile("UPLOAD/EDITOR.ZIP", "an editor");
  bbs.WriteFile("UPLOAD/VIEWER.ZIP", "a viewer");
}

// Each command's dry run tells what its real run then does, line for line,
// and leaves every file as it was.
TEST_F(NightTest, ADryRunTellsTheRealRunAndWritesNothing) {
  const char* lines[] = {"import", "add C:\\UPLOAD --area 2", "copy C:\\UPLOAD",
                         "move C:\\UPLOAD --offline delete", "lists --files-bbs"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    for (const char* dir : {"FILES/GAMES", "UPLOAD"}) std::filesystem::remove_all(bbs.Host(dir));
    SetUp();
    PutNewFiles(bbs);
    // Copying and moving need records for the uploads, one of them off-line.
    if (std::string(line).starts_with("copy") || std::string(line).starts_with("move")) {
      ASSERT_EQ(RunCommandOn(bbs, "add C:\\UPLOAD --area 2").status, 0);
      std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
      master[(master.size() / kMasterLength - 1) * kMasterLength] = '-';
      bbs.WriteFile("CORV/CORVDATA.BBS", master);
    }
    const auto before = bbs.Files();
    CommandRun dry = RunCommandOn(bbs, std::string(line) + " --dry-run");
    EXPECT_TRUE(bbs.Files() == before) << "the dry run wrote a file";
    EXPECT_FALSE(bbs.Exists("FILES/GAMES/FILES.BAK"));
    CommandRun real = RunCommandOn(bbs, line);
    EXPECT_NE(bbs.Files(), before) << "the real run wrote nothing";
    EXPECT_EQ(dry.status, real.status);
    EXPECT_EQ(dry.log, "dry run: nothing is written\n" + real.log);
  }
}

TEST_F(NightTest, NightlyDryRunWritesNothingAndTellsTheImportAndMove) {
  PutNewFiles(bbs);
  WriteAged("UPLOAD/TOOL.ZIP", "the tool, again", 600);
  const auto before = bbs.Files();
  CommandRun dry = RunCommandOn(bbs, "nightly --dry-run --uploads C:\\UPLOAD");
  EXPECT_TRUE(bbs.Files() == before) << "the dry run wrote a file";
  CommandRun real = RunCommandOn(bbs, "nightly --uploads C:\\UPLOAD");
  for (const char* start : {"added ", "moved ", "kept ", "left "})
    EXPECT_EQ(LinesStarting(dry.log, start), LinesStarting(real.log, start)) << start;
  EXPECT_NE(LinesStarting(real.log, "added ").find("added MAZE.ZIP"), std::string::npos)
      << real.log;
  EXPECT_NE(LinesStarting(real.log, "kept "), "") << real.log;
  EXPECT_EQ(LinesStarting(dry.log, "nightly: sort"), "");
}

}  // namespace
