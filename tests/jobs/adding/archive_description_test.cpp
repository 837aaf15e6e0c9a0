// The description import called directly: which files are sources, and the
// member read straight from a ZIP, without a console.
#include "jobs/adding/archive_description.h"

#include <gtest/gtest.h>

#include "jobs/small_database.h"
#include "support/archive_fixture.h"

namespace {

using namespace jobs_test;
using archive_fixture::MakeZip;

class DescriptionImportJob : public SmallDatabase {
 protected:
  void SetUp() override {
    SmallDatabase::SetUp();
    fs::create_directories(root_ + "/UP");
  }
};

TEST_F(DescriptionImportJob, OnlyAnExistingArchiveWithAPlainPathIsASource) {
  Write("UP/GOOD.ZIP", MakeZip({{"FILE_ID.DIZ", "x"}}));
  Write("UP/TEXT.TXT", "text");
  struct Case {
    std::string dir, name;
    bool source;
  };
  // The first name carries the blank padding of a stored name, which must be gone from
  // archivePath. The last case has a blank inside the directory, so its path is not plain.
  for (const Case& c :
       {Case{"C:\\UP\\", "GOOD.ZIP    ", true}, Case{"C:\\UP\\", "TEXT.TXT", false},
        Case{"C:\\UP\\", "MISSING.ZIP", false}, Case{"C:\\U P\\", "GOOD.ZIP", false}}) {
    const auto source = DescriptionSourceOf(dos_, c.dir, c.name);
    EXPECT_EQ(source.has_value(), c.source) << c.dir << c.name;
    if (source) {
      EXPECT_EQ(source->archivePath, "C:\\UP\\GOOD.ZIP");
      EXPECT_EQ(source->kind, ArchiveKind::zip);
    }
  }
}

TEST_F(DescriptionImportJob, ReadsThePreferredMemberWithThePlusRule) {
  // DESC.SDI is put first in the archive, so the choice of FILE_ID.DIZ shows a preference and not
  // merely the first match.
  Write("UP/BOTH.ZIP",
        MakeZip({{"DESC.SDI", "From the SDI\r\n"}, {"FILE_ID.DIZ", "Line one\r\nLine two\r\n"}}));
  Write("UP/NONE.ZIP", MakeZip({{"README.TXT", "no description"}}));
  const auto both = DescriptionSourceOf(dos_, "C:\\UP\\", "BOTH.ZIP");
  ASSERT_TRUE(both);
  // The scratch directory is left empty because a ZIP member is read without one.
  const ImportedDescription imported = ReadArchiveDescription(dos_, *both, "");
  EXPECT_EQ(imported.member, "FILE_ID.DIZ");
  ASSERT_TRUE(imported.read);
  EXPECT_EQ(imported.description.substr(0, 8), "Line one");
  // The second line starts at 45 and gets a "+" in front, which makes its 8 characters 9.
  EXPECT_EQ(imported.description.substr(45, 9), "+Line two");
  EXPECT_EQ(imported.description.size(), 512u);

  const auto none = DescriptionSourceOf(dos_, "C:\\UP\\", "NONE.ZIP");
  ASSERT_TRUE(none);
  const ImportedDescription nothing = ReadArchiveDescription(dos_, *none, "");
  EXPECT_TRUE(nothing.member.empty());
  EXPECT_FALSE(nothing.read);
  // Without a member the description is still 512 characters, all blank, so its length does not
  // show whether anything was read.
  EXPECT_EQ(nothing.description, std::string(512, ' '));
}

// arj extracts into the scratch directory: when a cleaner of /tmp removed
// it, an ARJ archive is told apart as one that got no description for it.
TEST_F(DescriptionImportJob, AnArjArchiveWithoutItsScratchDirectoryIsToldApart) {
  if (!ArjInstalled()) GTEST_SKIP() << "arj not installed";
  // Two leading bytes are enough for the file to count as ARJ, but the rest is filler, so neither
  // run can read a description. The scratch flag is thus the only thing that differs between them.
  Write("UP/ONE.ARJ", std::string("\x60\xea", 2) + std::string(100, 'x'));
  const auto source = DescriptionSourceOf(dos_, "C:\\UP\\", "ONE.ARJ");
  ASSERT_TRUE(source);
  ASSERT_EQ(source->kind, ArchiveKind::arj);
  fs::create_directories(root_ + "/scratch");
  for (const bool present : {true, false}) {
    const ImportedDescription imported =
        ReadArchiveDescription(dos_, *source, root_ + (present ? "/scratch" : "/gone"));
    EXPECT_EQ(imported.noScratchDirectory, !present);
    EXPECT_FALSE(imported.noArjProgram);
    EXPECT_FALSE(imported.read);
  }
}

}  // namespace
