// The archiver stand-in through the command interpreter, with archives made
// by the host's zip and arj.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/command.h"
#include "support/test_bbs.h"

namespace {

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.MakeDir("UP/src/DOCS");
    bbs.WriteFile("UP/src/FILE_ID.DIZ", "Line one\r\nLine two\r\n");
    bbs.WriteFile("UP/src/README.TXT", "read me\r\n");
    bbs.WriteFile("UP/src/notes.txt", "lower case\r\n");
    bbs.WriteFile("UP/src/PROG.EXE", "MZ");
    bbs.WriteFile("UP/src/DOCS/GUIDE.DOC", "nested\r\n");
  }
  // Runs a shell command inside the source directory of the fixtures.
  void InSource(const std::string& command) {
    ASSERT_EQ(
        std::system(("cd '" + bbs.Host("UP/src") + "' && " + command + " >/dev/null 2>&1").c_str()),
        0);
  }
  int Run(const std::string& line, const std::string& work = "") {
    return RunCommand(bbs.s().dos, line, work);
  }
  TestBbs bbs;
};

TEST_F(ArchiveTest, ZipListingHoldsTheMatchingMembersOnly) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("zip -q -r ../GAME.ZIP FILE_ID.DIZ README.TXT PROG.EXE DOCS notes.txt");
  EXPECT_EQ(Run("PKUNZIP C:\\UP\\GAME.ZIP FILE_ID.DIZ DESC.SDI -@CVTEMP.FIL >NUL"), 0);
  EXPECT_EQ(bbs.ReadFile("CORV/CVTEMP.FIL"), "FILE_ID.DIZ\r\n");
  EXPECT_EQ(Run("PKUNZIP C:\\UP\\GAME.ZIP *.DOC *.TXT *.DIZ READ*.* -@CVTEMP.FIL >NUL"), 0);
  // A member in a folder is listed with its path, which callers refuse as not plain.
  EXPECT_EQ(bbs.ReadFile("CORV/CVTEMP.FIL"),
            "FILE_ID.DIZ\r\nREADME.TXT\r\nDOCS/GUIDE.DOC\r\nNOTES.TXT\r\n");
  // A name stored in lower case is listed in upper case and still extracts.
  bbs.MakeDir("SCRATCH");
  EXPECT_EQ(Run("PKUNZIP C:\\UP\\GAME.ZIP NOTES.TXT >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_EQ(bbs.ReadFile("SCRATCH/NOTES.TXT"), "lower case\r\n");
}

TEST_F(ArchiveTest, ZipExtractionWritesOneMemberIntoTheWorkDirectory) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("zip -q -r ../GAME.ZIP FILE_ID.DIZ DOCS");
  bbs.MakeDir("SCRATCH");
  EXPECT_EQ(Run("PKUNZIP C:\\UP\\GAME.ZIP FILE_ID.DIZ >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_EQ(bbs.ReadFile("SCRATCH/FILE_ID.DIZ"), "Line one\r\nLine two\r\n");
  // Only the exact stored name is extracted: a bare name never reaches into a folder.
  EXPECT_NE(Run("PKUNZIP C:\\UP\\GAME.ZIP GUIDE.DOC >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_FALSE(bbs.Exists("SCRATCH/GUIDE.DOC"));
}

TEST_F(ArchiveTest, HugeMemberIsCutAtOneMebibyte) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("head -c 20000000 /dev/zero > BIG.TXT && zip -q ../BOMB.ZIP BIG.TXT");
  bbs.MakeDir("SCRATCH");
  EXPECT_EQ(Run("PKUNZIP C:\\UP\\BOMB.ZIP BIG.TXT >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_EQ(bbs.ReadFile("SCRATCH/BIG.TXT").size(), 1024u * 1024u);
}

TEST_F(ArchiveTest, DamagedOrMissingArchivesLeaveNothing) {
  bbs.WriteFile("UP/JUNK.ZIP", std::string(5000, 'x'));
  bbs.WriteFile("CORV/CVTEMP.FIL", "stale\r\n");
  bbs.MakeDir("SCRATCH");
  struct Case {
    const char* line;
  } cases[] = {{"PKUNZIP C:\\UP\\JUNK.ZIP FILE_ID.DIZ -@CVTEMP.FIL >NUL"},
               {"PKUNZIP C:\\UP\\NONE.ZIP FILE_ID.DIZ -@CVTEMP.FIL >NUL"},
               {"LHA /l0 C:\\UP\\JUNK.ZIP FILE_ID.DIZ >CVTEMP.FIL"}};
  for (const Case& c : cases) {
    EXPECT_NE(Run(c.line), 0) << c.line;
    EXPECT_EQ(bbs.ReadFile("CORV/CVTEMP.FIL"), "") << c.line;
  }
  EXPECT_NE(Run("PKUNZIP C:\\UP\\JUNK.ZIP FILE_ID.DIZ >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_FALSE(bbs.Exists("SCRATCH/FILE_ID.DIZ"));
}

TEST_F(ArchiveTest, TruncatedZipListsNothing) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("head -c 300000 /dev/urandom > NOISE.BIN && zip -q ../CUT.ZIP FILE_ID.DIZ NOISE.BIN");
  std::string whole = bbs.ReadFile("UP/CUT.ZIP");
  bbs.WriteFile("UP/CUT.ZIP", whole.substr(0, whole.size() / 2));
  EXPECT_NE(Run("PKUNZIP C:\\UP\\CUT.ZIP FILE_ID.DIZ -@CVTEMP.FIL >NUL"), 0);
  EXPECT_EQ(bbs.ReadFile("CORV/CVTEMP.FIL"), "");
}

TEST_F(ArchiveTest, EncryptedMemberIsNotExtracted) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("zip -q -P secret ../LOCK.ZIP FILE_ID.DIZ");
  bbs.MakeDir("SCRATCH");
  EXPECT_NE(Run("PKUNZIP C:\\UP\\LOCK.ZIP FILE_ID.DIZ >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_FALSE(bbs.Exists("SCRATCH/FILE_ID.DIZ"));
}

TEST_F(ArchiveTest, ArjListingAndExtraction) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  InSource("arj a -i ../GAME.ARJ FILE_ID.DIZ README.TXT PROG.EXE");
  EXPECT_EQ(Run("ARJ v -& -jv C:\\UP\\GAME.ARJ FILE_ID.DIZ DESC.SDI >CVTEMP.FIL"), 0);
  EXPECT_EQ(bbs.ReadFile("CORV/CVTEMP.FIL"), "FILE_ID.DIZ\r\n");
  bbs.MakeDir("SCRATCH");
  EXPECT_EQ(Run("ARJ e -& C:\\UP\\GAME.ARJ README.TXT >NUL", bbs.Host("SCRATCH")), 0);
  EXPECT_EQ(bbs.ReadFile("SCRATCH/README.TXT"), "read me\r\n");
  EXPECT_FALSE(bbs.Exists("SCRATCH/PROG.EXE"));
}

TEST(CommandLineTest, SplitsWordsAndRedirection) {
  CommandLine c = ParseCommandLine("ARJ v -& -jv C:\\UP\\A.ARJ  FILE_ID.DIZ DESC.SDI >CVTEMP.FIL");
  EXPECT_EQ(c.words, (std::vector<std::string>{"ARJ", "v", "-&", "-jv", "C:\\UP\\A.ARJ",
                                               "FILE_ID.DIZ", "DESC.SDI"}));
  EXPECT_EQ(c.outputTo, "CVTEMP.FIL");
  c = ParseCommandLine("PKUNZIP A.ZIP X -@CVTEMP.FIL > NUL");
  EXPECT_EQ(c.outputTo, "NUL");
  EXPECT_EQ(c.words.back(), "-@CVTEMP.FIL");
}

}  // namespace
