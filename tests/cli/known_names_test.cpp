// Whose a name is: an area's own listing and directory know a file when a
// record of that area holds its name; an upload is known when any record
// does. Both are told in the log, and check tells names of several areas.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "store/records.h"

namespace {

// Area 1 Utilities holds MAZE.TXT and TOOL.ZIP, area 2 Games holds GAME.ZIP.
class KnownNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'},
                    {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    for (const char* dir : {"FILES/UTIL", "FILES/GAMES", "UPLOAD"}) bbs.MakeDir(dir);
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', util, "MAZE.TXT", 1) +
                                           MasterBytes('+', util, "TOOL.ZIP", 1) +
                                           MasterBytes('+', games, "GAME.ZIP", 1));
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(3 * kDescriptionLength, ' '));
    bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "MAZE.TXT", 1) + IndexBytes(1, "TOOL.ZIP", 2) +
                                           IndexBytes(2, "GAME.ZIP", 3));
    for (const char* f : {"FILES/UTIL/MAZE.TXT", "FILES/UTIL/TOOL.ZIP", "FILES/GAMES/GAME.ZIP"})
      bbs.WriteFile(f, "x");
  }

  // The index entries of the area holding the name.
  int EntriesOf(const std::string& name, std::int16_t area) {
    const std::string index = bbs.ReadFile("CORV/CORVDATA.IDX");
    int found = 0;
    for (std::size_t at = 0; at + kIndexLength <= index.size(); at += kIndexLength) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(index.data() + at);
      found += GetInt16(p) == area && index.substr(at + 2, 12) == PadRight(name, 12);
    }
    return found;
  }

  TestBbs bbs;
  const std::string util = "C:\\FILES\\UTIL\\";
  const std::string games = "C:\\FILES\\GAMES\\";
};

// Each source of area 2 with a name known in area 1 only, in area 2 only,
// and in neither: what the import adds to area 2 and what it says.
TEST_F(KnownNamesTest, AnAreasOwnFilesAreKnownOnlyByItsOwnRecords) {
  struct Case {
    const char* source;  // "listing" or "directory"
    const char* name;
    bool added;
    const char* line;  // a line the log holds, "" for none about the name
  };
  const Case cases[] = {
      {"listing", "MAZE.TXT", true, "known name, added: MAZE.TXT (also in area 1 Utilities)\n"},
      {"directory", "TOOL.ZIP", true, "known name, added: TOOL.ZIP (also in area 1 Utilities)\n"},
      {"listing", "GAME.ZIP", false, ""},
      {"directory", "GAME.ZIP", false, ""},
      {"directory", "NEW.ZIP", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.name);
    SetUp();
    bbs.WriteFile("FILES/GAMES/GAME.ZIP", "x");
    if (std::string(c.source) == "listing")
      bbs.WriteFile("FILES/GAMES/FILES.BBS", std::string(c.name) + "  listed in Games\r\n");
    else
      bbs.WriteFile(std::string("FILES/GAMES/") + c.name, "own copy");
    CommandRun run = RunCommandOn(bbs, "import --area 2");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(EntriesOf(c.name, 2), 1) << run.log;
    EXPECT_EQ(run.log.find("added " + std::string(c.name)) != std::string::npos, c.added)
        << run.log;
    if (*c.line) {
      EXPECT_NE(run.log.find(c.line), std::string::npos) << run.log;
    }
    EXPECT_EQ(run.log.find("also in area 2"), std::string::npos) << run.log;
    // The area's listing keeps the file.
    RunCommandOn(bbs, "lists --files-bbs");
    EXPECT_NE(bbs.ReadFile("FILES/GAMES/FILES.BBS").find(c.name), std::string::npos);
    for (const std::string f : {"FILES.BBS", "FILES.BAK", c.name})
      std::remove(bbs.Host("FILES/GAMES/" + f).c_str());
  }
}

// An upload whose name any area holds is passed over, with the area.
TEST_F(KnownNamesTest, AddTellsEveryUploadOfAKnownName) {
  bbs.WriteFile("UPLOAD/MAZE.TXT", "the uploader's bytes");
  bbs.WriteFile("UPLOAD/GAME.ZIP", "another");
  bbs.WriteFile("UPLOAD/FRESH.ZIP", "new");
  CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 2");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("known name, passed over: MAZE.TXT (area 1 Utilities)\n"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("known name, passed over: GAME.ZIP (area 2 Games)\n"), std::string::npos)
      << run.log;
  EXPECT_EQ(EntriesOf("MAZE.TXT", 2), 0);
  EXPECT_EQ(EntriesOf("FRESH.ZIP", 2), 1);
  EXPECT_TRUE(run.log.ends_with("add: 1 file added, 0 duplicates left out, 0 names skipped\n"))
      << run.log;
}

// Names of several areas are information, not a problem.
TEST_F(KnownNamesTest, CheckTellsNamesOfSeveralAreas) {
  bbs.WriteFile("FILES/GAMES/MAZE.TXT", "own copy");
  ASSERT_EQ(RunCommandOn(bbs, "import --area 2").status, 0);
  CommandRun check = RunCommandOn(bbs, "check");
  EXPECT_EQ(check.status, 0) << check.log;
  EXPECT_NE(check.log.find("MAZE.TXT is in several areas: 1, 2\n"), std::string::npos) << check.log;
}

}  // namespace
