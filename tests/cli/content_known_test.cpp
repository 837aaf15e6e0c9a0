// Files known by their content: every file added is hashed into its
// record's block, an upload of known content is a duplicate whatever its
// name, and the JSON export shows what the block holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

class ContentKnownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    bbs.MakeDir("FILES/GAMES");
    bbs.MakeDir("UPLOAD");
    bbs.WriteFile("FILES/GAMES/DOOM19S.ZIP", "123456789");
  }
  MasterRecord Record(std::size_t n) {
    const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
    MasterRecord r;
    EXPECT_GE(master.size(), n * kMasterLength);
    if (master.size() >= n * kMasterLength)
      DecodeMaster(reinterpret_cast<const std::uint8_t*>(master.data()) + (n - 1) * kMasterLength,
                   r);
    return r;
  }
  TestBbs bbs;
};

TEST_F(ContentKnownTest, AnAddedFileGetsItsDateCrcAndShaAndTheExportShowsThem) {
  ASSERT_EQ(RunCommandOn(bbs, "import").status, 0);
  const std::optional<RecordExtension> block = ReadExtension(Record(1));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->added, (DateTime{2026, 12, 22, 13, 5, 8}));  // DOS time: even seconds
  EXPECT_EQ(block->crc32, 0xCBF43926u);  // the CRC-32 check value of "123456789"
  ASSERT_TRUE(block->sha256.has_value());
  CommandRun run = RunCommandOn(bbs, "export json " + bbs.Host("out.json"));
  ASSERT_EQ(run.status, 0) << run.log;
  const nlohmann::json doc = nlohmann::json::parse(bbs.ReadFile("out.json"));
  const nlohmann::json& file = doc["files"][0];
  EXPECT_EQ(file["name"], "DOOM19S.ZIP");
  EXPECT_EQ(file["dateAdded"], "2026-12-22T13:05:08");
  EXPECT_EQ(file["crc32"], "cbf43926");
  EXPECT_EQ(file["sha256"], "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");
  EXPECT_TRUE(file["longName"].is_null());
}

TEST_F(ContentKnownTest, AnUploadOfKnownContentUnderAnotherNameIsADuplicate) {
  ASSERT_EQ(RunCommandOn(bbs, "import").status, 0);
  bbs.WriteFile("UPLOAD/DOOMCOPY.ZIP", "123456789");
  bbs.WriteFile("UPLOAD/OTHER.ZIP", "12345678X");
  CommandRun run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1 --duplicates skip");
  EXPECT_NE(run.log.find("duplicate DOOMCOPY.ZIP: same content as GAMES\\DOOM19S.ZIP: skipped"),
            std::string::npos)
      << run.log;
  EXPECT_EQ(run.log.find("OTHER.ZIP: same content"), std::string::npos) << run.log;
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS").size(), 2u * kMasterLength);
  EXPECT_EQ(TrimRight(Record(2).name), "OTHER.ZIP");
  // Added anyway by default, and logged; two uploads of one content in one
  // run are duplicates of each other too.
  bbs.WriteFile("UPLOAD/TWIN1.ZIP", "twins");
  bbs.WriteFile("UPLOAD/TWIN2.ZIP", "twins");
  run = RunCommandOn(bbs, "add C:\\UPLOAD --area 1");
  EXPECT_NE(run.log.find("duplicate DOOMCOPY.ZIP: same content as GAMES\\DOOM19S.ZIP: added"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("same content as GAMES\\TWIN"), std::string::npos) << run.log;
}

// A database of an older program: records without blocks. check --hash
// stores what they lack, --verify finds a file changed since, and
// duplicates lists the records of equal content across the areas.
TEST_F(ContentKnownTest, CheckHashStoresWhatIsMissingAndVerifyFindsAChangedFile) {
  bbs.WriteAreas({{"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
                  {"Mirror", "C:\\FILES\\MIRROR\\FILES.BBS", "C:\\FILES\\MIRROR\\", '0'}});
  bbs.MakeDir("FILES/MIRROR");
  bbs.WriteFile("FILES/MIRROR/DOOMCOPY.ZIP", "123456789");
  bbs.WriteFile("FILES/GAMES/GONE.ZIP", "");
  std::remove(bbs.Host("FILES/GAMES/GONE.ZIP").c_str());
  bbs.WriteFile("CORV/CORVDATA.BBS",
                MasterBytes('+', "C:\\FILES\\GAMES\\", "DOOM19S.ZIP", 9) +
                    MasterBytes('+', "C:\\FILES\\MIRROR\\", "DOOMCOPY.ZIP", 9) +
                    MasterBytes('-', "C:\\FILES\\GAMES\\", "GONE.ZIP", 9));
  bbs.WriteFile("CORV/DESCFILE.BBS", std::string(3 * kDescriptionLength, ' '));
  bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "DOOM19S.ZIP", 1) +
                                         IndexBytes(2, "DOOMCOPY.ZIP", 2) +
                                         IndexBytes(1, "GONE.ZIP", 3));
  CommandRun run = RunCommandOn(bbs, "duplicates");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find("duplicates: 0 sets of equal content"), std::string::npos) << run.log;

  run = RunCommandOn(bbs, "check --hash");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("record 1: hashed C:\\FILES\\GAMES\\DOOM19S.ZIP"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("check: 2 files hashed"), std::string::npos) << run.log;
  for (std::size_t n : {1u, 2u}) {
    const std::optional<RecordExtension> block = ReadExtension(Record(n));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->crc32, 0xCBF43926u);
    EXPECT_FALSE(block->added.has_value());  // the date it was added is not known
  }
  EXPECT_FALSE(ReadExtension(Record(3)).has_value());  // off-line: nothing to read
  // A second run has nothing left to do.
  run = RunCommandOn(bbs, "check --hash");
  EXPECT_NE(run.log.find("check: 0 files hashed"), std::string::npos) << run.log;

  run = RunCommandOn(bbs, "duplicates");
  EXPECT_NE(run.log.find("same content (9 bytes, SHA-256 15e2b0d3c33891ebb0f1ef609ec419420c20e3"
                         "20ce94c65fbc8c3312448eb225): C:\\FILES\\GAMES\\DOOM19S.ZIP, "
                         "C:\\FILES\\MIRROR\\DOOMCOPY.ZIP"),
            std::string::npos)
      << run.log;

  run = RunCommandOn(bbs, "check --verify");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("2 files verified, 0 changed"), std::string::npos) << run.log;
  bbs.WriteFile("FILES/MIRROR/DOOMCOPY.ZIP", "123456780");
  run = RunCommandOn(bbs, "check --verify");
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("record 2: C:\\FILES\\MIRROR\\DOOMCOPY.ZIP no longer has the content "
                         "the record knows"),
            std::string::npos)
      << run.log;
  EXPECT_EQ(run.log.find("record 1: C:"), std::string::npos) << run.log;
}

}  // namespace
