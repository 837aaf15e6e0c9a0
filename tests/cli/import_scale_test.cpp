// The import's time grows with its work, not with the work times the
// database: a long listing is matched against its directory in one pass,
// and new names that share their first four characters with a full area
// are checked against one table.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "command_fixture.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"

namespace {

std::string Numbered(const char* format, int i) {
  char name[16];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

double SecondsOf(TestBbs& bbs, const std::string& command, CommandRun& run) {
  const auto start = std::chrono::steady_clock::now();
  run = RunCommandOn(bbs, command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class ImportScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"CD-ROM", "C:\\FILES\\CD\\FILES.BBS", "C:\\FILES\\CD\\", '0'}});
    bbs.MakeDir("FILES/CD");
  }
  TestBbs bbs;
};

// 20,000 listed files, every one next to its listing: a search of the
// directory per listed name would take minutes.
TEST_F(ImportScaleTest, AListingIsMatchedAgainstItsDirectoryInOnePass) {
  constexpr int kListed = 20000;
  std::string listing;
  for (int i = 1; i <= kListed; ++i) {
    const std::string name = Numbered("L%07d.ZIP", i);
    listing += name + "  a listed file\r\n";
    bbs.WriteFile("FILES/CD/" + name, "x");
  }
  bbs.WriteFile("FILES/CD/FILES.BBS", listing);
  CommandRun run;
  const double seconds = SecondsOf(bbs, "import --listings-only --quiet", run);
  EXPECT_EQ(run.status, 0) << run.log.substr(0, 2000);
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX").size(), kListed * std::size_t{kIndexLength});
  EXPECT_LT(seconds, TimeLimit(5)) << "import of " << kListed << " listed files";
}

// 40,000 records of one area, all named DISKnnnn.ZIP, and 5,000 new
// uploads of the same kind: each is a possible duplicate of every record.
TEST_F(ImportScaleTest, NewNamesSharingAPrefixWithAFullAreaAreCheckedFromOneTable) {
  constexpr int kRecords = 40000, kNew = 5000;
  std::string master, index;
  for (int i = 1; i <= kRecords; ++i) {
    const std::string name = OnePrefixName(i);
    master += MasterBytes('+', "C:\\FILES\\CD\\", name, 1);
    index += IndexBytes(1, name, i);
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  bbs.WriteFile("CORV/DESCFILE.BBS", std::string(kRecords * std::size_t{kDescriptionLength}, ' '));
  for (int i = 1; i <= kNew; ++i) bbs.WriteFile("FILES/CD/" + OnePrefixName(kRecords + i), "x");
  CommandRun run;
  const double seconds = SecondsOf(bbs, "import --directories-only", run);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.IDX").size(), std::size_t{kRecords + kNew} * kIndexLength);
  std::string line = "duplicate " + OnePrefixName(kRecords + 1) + " of ";
  for (int i = 1; i <= 5; ++i) line += OnePrefixName(i) + (i < 5 ? ", " : "");
  EXPECT_NE(run.log.find(line + " and " + std::to_string(kRecords - 5) + " more: added\n"),
            std::string::npos)
      << run.log.substr(0, 2000);
  EXPECT_LT(seconds, TimeLimit(5)) << "import of " << kNew << " uploads into " << kRecords;
}

}  // namespace
