// Long-named uploads through add, import and nightly: renamed to their DOS
// names (or skipped) and logged, the long name kept with the record and
// shown by both exports, links never renamed, nothing ever replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "command_fixture.h"
#include "store/long_names.h"
#include "store/records.h"

namespace {

class LongNamesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    bbs.MakeDir("FILES/GAMES");
    bbs.MakeDir("UPLOAD");
  }
  // A plain substring search. Callers that end the text with a newline also pin the end of the
  // line, but not its beginning.
  bool Has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
  }
  // The long name the record of index position k refers to, or "" for none.
  std::string LongNameOfRecord(int k) {
    const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
    // Positions count from 1, so record k ends at k times the record length and starts one length
    // earlier. The text "no record" keeps a database that is too short apart from a record without
    // a long name, which gives "".
    if (master.size() < static_cast<std::size_t>(k) * kMasterLength) return "no record";
    MasterRecord r;
    DecodeMaster(reinterpret_cast<const std::uint8_t*>(master.data()) + (k - 1) * kMasterLength, r);
    // The record itself holds only a reference; the name is kept elsewhere and looked up through
    // LongNames below.
    const std::optional<RecordExtension> block = ReadExtension(r);
    if (!block || !block->longName) return "";
    LongNames names;
    // Load returns something that tests true on failure, hence EXPECT_FALSE. A reference that
    // leads to no name comes back as "broken", which matches none of the expected names.
    EXPECT_FALSE(names.Load(bbs.s().dos));
    return names.At(*block->longName).value_or("broken");
  }
  TestBbs bbs;
};

TEST_F(LongNamesCommandTest, AddRenamesLogsAndKeepsTheLongNameAndASecondRunChangesNothing) {
  bbs.WriteFile("UPLOAD/My Game v1.2.zip", "game 1.2");
  bbs.WriteFile("UPLOAD/doom-src.tar.gz", "doom");
  bbs.WriteFile("UPLOAD/日本語.txt", "nothing to map");
  CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1 --long-names rename");
  // A skipped name is a warning and doesn't raise the exit status.
  EXPECT_EQ(run.status, 0) << run.log;
  // Spaces and dots in the stem are dropped, the rest is put in capitals and cut to eight: "My
  // Game v1.2" gives MYGAMEV12, then MYGAMEV1. In the next name the hyphen goes too, and .tar.gz
  // becomes the single extension TGZ.
  EXPECT_TRUE(Has(run.log, "renamed 'My Game v1.2.zip' to MYGAMEV1.ZIP\n")) << run.log;
  EXPECT_TRUE(Has(run.log, "renamed 'doom-src.tar.gz' to DOOMSRC.TGZ\n")) << run.log;
  EXPECT_TRUE(
      Has(run.log, "warning: skipped '日本語.txt': nothing of the name maps to a DOS name\n"))
      << run.log;
  EXPECT_TRUE(Has(run.log, "added MYGAMEV1.ZIP to 1 Games")) << run.log;
  EXPECT_TRUE(run.log.ends_with(
      "add: 2 files added, 0 duplicates left out, 1 name skipped, 2 files renamed\n"))
      << run.log;
  EXPECT_EQ(bbs.ReadFile("UPLOAD/MYGAMEV1.ZIP"), "game 1.2");
  EXPECT_EQ(bbs.ReadFile("UPLOAD/DOOMSRC.TGZ"), "doom");
  EXPECT_FALSE(bbs.Exists("UPLOAD/My Game v1.2.zip"));
  EXPECT_TRUE(bbs.Exists("UPLOAD/日本語.txt"));
  // The records in the order the directory search found the files.
  std::set<std::string> longNames = {LongNameOfRecord(1), LongNameOfRecord(2)};
  // Compared as a set, so either order of the two records passes.
  EXPECT_EQ(longNames, (std::set<std::string>{"My Game v1.2.zip", "doom-src.tar.gz"}));

  // Both exports show the long names.
  ASSERT_EQ(RunCommandOn(bbs, "export json " + bbs.Host("out.json")).status, 0);
  const nlohmann::json doc = nlohmann::json::parse(bbs.ReadFile("out.json"));
  for (const nlohmann::json& file : doc["files"])
    EXPECT_EQ(file["longName"],
              file["name"] == "MYGAMEV1.ZIP" ? "My Game v1.2.zip" : "doom-src.tar.gz");
  ASSERT_EQ(RunCommandOn(bbs, "export html " + bbs.Host("site")).status, 0);
  EXPECT_TRUE(Has(bbs.ReadFile("site/area-1-1.html"),
                  "MYGAMEV1.ZIP<br><span class=\"long\">My Game v1.2.zip</span>"));
  EXPECT_TRUE(Has(bbs.ReadFile("site/search.json"), "[\"MYGAMEV1.ZIP\",\"My Game v1.2.zip\","));

  // The second run finds nothing to rename and nothing new.
  const auto before = bbs.Files();
  run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1 --long-names rename");
  EXPECT_EQ(run.status, 0);
  // The files now have DOS names and records, so they are neither renamed nor added. The name that
  // can't be mapped is still there and is skipped again. With nothing renamed, the summary leaves
  // out that part.
  EXPECT_FALSE(Has(run.log, "renamed")) << run.log;
  EXPECT_TRUE(run.log.ends_with("add: 0 files added, 0 duplicates left out, 1 name skipped\n"))
      << run.log;
  // The whole tree is compared with the state before the run, which also catches a database file
  // rewritten with other contents.
  EXPECT_EQ(bbs.Files(), before);
}

TEST_F(LongNamesCommandTest, SkipIsTheDefaultOfAddAndImportAndLogsEachName) {
  bbs.WriteFile("UPLOAD/My Game v1.2.zip", "upload");
  bbs.WriteFile("FILES/GAMES/Area File.zip", "area");
  // The three runs share one BBS. That works because skipping leaves both files in place, so each
  // run meets its long name afresh: add looks in the upload directory, import in the area's own.
  for (const std::string line :
       {"add C:\\UPLOAD --area 1", "import", "add C:\\UPLOAD --area 1 --long-names skip"}) {
    CommandRun run = RunCommandOn(bbs, line);
    EXPECT_EQ(run.status, 0) << line;
    const std::string name = line == "import" ? "Area File.zip" : "My Game v1.2.zip";
    EXPECT_TRUE(Has(run.log, "warning: skipped '" + name + "': not a DOS 8.3 name\n"))
        << line << "\n"
        << run.log;
    EXPECT_FALSE(Has(run.log, "renamed")) << run.log;
  }
  EXPECT_TRUE(bbs.Exists("UPLOAD/My Game v1.2.zip"));
  EXPECT_TRUE(bbs.Exists("FILES/GAMES/Area File.zip"));
}

// An upload still arriving keeps the name its sender writes it under.
TEST_F(LongNamesCommandTest, AFileStillArrivingIsNotRenamed) {
  bbs.WriteFile("UPLOAD/Arriving Now.zip", "half");
  // The file was written a moment ago, so it is younger than the minimum age. The age has to be
  // looked at before the renaming, or the sender would lose the name it is writing to.
  CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1 --long-names rename --min-age 3600");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(Has(run.log, "passed over Arriving Now.zip: modified ")) << run.log;
  EXPECT_FALSE(Has(run.log, "renamed")) << run.log;
  EXPECT_TRUE(bbs.Exists("UPLOAD/Arriving Now.zip"));
  // ARRIVING.ZIP is what the rename would have made of this name, cut to eight letters.
  EXPECT_FALSE(bbs.Exists("UPLOAD/ARRIVING.ZIP"));
}

TEST_F(LongNamesCommandTest, NightlyRenamesByDefaultUnlessToldToSkip) {
  bbs.WriteFile("FILES/GAMES/Area File.zip", "area");
  // The dry run comes first and leaves the file under its long name, so the plain nightly run
  // after it still has something to rename.
  CommandRun run = RunCommandOn(bbs, "nightly --long-names skip --dry-run");
  EXPECT_TRUE(Has(run.log, "warning: skipped 'Area File.zip': not a DOS 8.3 name\n")) << run.log;
  EXPECT_TRUE(bbs.Exists("FILES/GAMES/Area File.zip"));
  run = RunCommandOn(bbs, "nightly");
  EXPECT_TRUE(Has(run.log, "renamed 'Area File.zip' to AREAFILE.ZIP\n")) << run.log;
  EXPECT_TRUE(Has(run.log, "added AREAFILE.ZIP to 1 Games")) << run.log;
  EXPECT_EQ(bbs.ReadFile("FILES/GAMES/AREAFILE.ZIP"), "area");
  // No database was written beforehand, so the added file is record 1.
  EXPECT_EQ(LongNameOfRecord(1), "Area File.zip");
}

// A symbolic link with a long name is never renamed, whatever it points at;
// an alias taken by a file, a record or a listed name gets a tail, and the
// file that holds the name is never replaced.
TEST_F(LongNamesCommandTest, LinksStayAndTakenNamesAreNeverReplaced) {
  bbs.WriteFile("FILES/GAMES/My Game v1.2.zip", "new upload");
  // The name is taken although its case differs. A test for the exact host name MYGAMEV1.ZIP would
  // miss it on a file system that tells case apart, and the area would hold two files with one DOS
  // name.
  bbs.WriteFile("FILES/GAMES/mygamev1.zip", "an 8.3 file in lower case");
  bbs.WriteFile("FILES/GAMES/Doom Source.zip", "doom");
  // No such file exists on disk; the listing alone is enough to take the name. The tail replaces
  // the end of the stem to stay within eight characters: DOOMSOUR becomes DOOMSO~1.
  bbs.WriteFile("FILES/GAMES/FILES.BBS", "DOOMSOUR.ZIP listed, off-line\r\n");
  bbs.WriteFile("FILES/GAMES/Quake Demo.zip", "quake");
  // Here only a record holds the name, again with no file in the directory.
  bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('-', "C:\\FILES\\GAMES\\", "QUAKEDEM.ZIP"));
  bbs.WriteFile("CORV/DESCFILE.BBS", std::string(kDescriptionLength, ' '));
  bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "QUAKEDEM.ZIP", 1));
  ASSERT_EQ(symlink("/etc/passwd", bbs.Host("FILES/GAMES/Pass Words.txt").c_str()), 0);
  CommandRun run = RunCommandOn(bbs, "import --directories-only --long-names rename");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_TRUE(Has(run.log, "renamed 'My Game v1.2.zip' to MYGAME~1.ZIP\n")) << run.log;
  EXPECT_TRUE(Has(run.log, "renamed 'Doom Source.zip' to DOOMSO~1.ZIP\n")) << run.log;
  EXPECT_TRUE(Has(run.log, "renamed 'Quake Demo.zip' to QUAKED~1.ZIP\n")) << run.log;
  // The link isn't mentioned at all, not even as skipped, unlike an ordinary file with a long
  // name.
  EXPECT_FALSE(Has(run.log, "Pass Words")) << run.log;
  EXPECT_EQ(bbs.ReadFile("FILES/GAMES/mygamev1.zip"), "an 8.3 file in lower case");
  EXPECT_EQ(bbs.ReadFile("FILES/GAMES/MYGAME~1.ZIP"), "new upload");
  // readlink writes no terminating NUL. The zeroed array and the size less one make sure that the
  // string ends.
  char target[64] = {};
  ASSERT_GT(readlink(bbs.Host("FILES/GAMES/Pass Words.txt").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/etc/passwd");
  // PASSWORD.TXT is the name the link would have been given: PASSWORDS cut to eight letters.
  EXPECT_FALSE(bbs.Exists("FILES/GAMES/PASSWORD.TXT"));
}

}  // namespace
