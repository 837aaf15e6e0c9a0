// The description import from archives: the 11-line import with the "+"
// rule, the archive kind, and real ZIP, ARJ and LZH archives made by the
// tests, hostile ones included.
#include "adding/description_import_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/state.h"
#include "support/archive_fixture.h"
#include "support/hostile_tree.h"
#include "support/test_bbs.h"

namespace {

using archive_fixture::MakeLzh;
using archive_fixture::MakeZip;

// The checks go from plain functions to the whole import: lines laid out in a blank buffer, the
// kind read from a name, then ImportArchiveDescription run on archives in a scratch BBS. The
// fixture's Import hands over a padded name and a buffer of 512 blanks, so an untouched buffer
// means that no description was taken. It also checks after every run that no temporary file stays
// behind, whether the import succeeded or not. Tests that need an outside packer skip themselves
// when it is not installed; the others build their archives in memory.
bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// ---- the 11-line import -----------------------------------------------------

TEST(FillDescriptionTest, ElevenLinesWithThePlusRule) {
  std::vector<std::string> lines = {std::string(60, 'a'), "Utilities for DOS", "+Already plus", "",
                                    std::string(50, 'b')};
  // Brings the input to 14 lines, three more than the buffer takes, so the surplus must be
  // dropped.
  for (int i = 6; i <= 14; ++i) lines.push_back("line " + std::to_string(i));
  std::string buffer(512, ' ');
  FillDescriptionFromLines(lines, buffer);
  auto line = [&](int k) { return buffer.substr((k - 1) * 45, 45); };
  EXPECT_EQ(line(1), std::string(45, 'a'));
  EXPECT_EQ(line(2), PadRight("+Utilities for DOS", 45));
  EXPECT_EQ(line(3), PadRight("+Already plus", 45));
  EXPECT_EQ(line(4), PadRight("+", 45));
  EXPECT_EQ(line(5), "+" + std::string(44, 'b'));
  EXPECT_EQ(line(11), PadRight("+line 11", 45));
  // 11 lines of 45 fill 495 characters; the other 17 of the 512 must stay blank.
  EXPECT_EQ(buffer.substr(495), std::string(17, ' '));
  EXPECT_EQ(buffer.size(), 512u);
}

TEST(FillDescriptionTest, EmptyFirstLineStaysBlank) {
  std::string buffer(512, ' ');
  FillDescriptionFromLines(SplitTextLines("\r\nsecond\r\n", 11), buffer);
  EXPECT_EQ(buffer.substr(0, 45), std::string(45, ' '));
  EXPECT_EQ(buffer.substr(45, 7), "+second");
  std::string empty(512, ' ');
  FillDescriptionFromLines(SplitTextLines("", 11), empty);
  EXPECT_EQ(empty, std::string(512, ' '));
}

// ---- the archive kind -------------------------------------------------------

TEST(ArchiveKindTest, LastThreeCharactersInAnyCase) {
  EXPECT_EQ(KindOfArchive("game.zip"), ArchiveKind::zip);
  EXPECT_EQ(KindOfArchive("GAME.ARJ"), ArchiveKind::arj);
  EXPECT_EQ(KindOfArchive("Game.Lzh"), ArchiveKind::lzh);
  EXPECT_EQ(KindOfArchive("README.TXT"), ArchiveKind::none);
  // A name shorter than three characters has no full extension to compare and must still give an
  // answer.
  EXPECT_EQ(KindOfArchive("ZI"), ArchiveKind::none);
}

// ---- real archives ----------------------------------------------------------

const std::string kDiz =
    "Game of the year\r\nUtilities for DOS\r\n+Already "
    "plus\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n";
const std::string kSdi = "From DESC.SDI\r\n";

class ArchiveImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({});
    bbs.StartCycle();
    // Members are made one level below UP, so an archive written to ".." lands in the scanned
    // directory.
    bbs.MakeDir("UP/src");
  }
  // Runs the import for UP\<name> and returns the description buffer.
  std::string Import(const std::string& name, const std::string& scanDir = "C:\\UP\\") {
    NewFileEntry entry;
    entry.name = PadRight(name, 12);
    std::string buffer(512, ' ');
    ImportArchiveDescription(bbs.s(), entry, scanDir, buffer);
    // These checks do not stop the helper, so the buffer is still returned when one fails.
    EXPECT_FALSE(bbs.Exists("CORV/CVTEMP.FIL")) << name;
    EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir)) << name;
    return buffer;
  }
  // A failed assertion here leaves this helper alone; the calling test goes on.
  void InSource(const std::string& command) {
    ASSERT_EQ(
        std::system(("cd '" + bbs.Host("UP/src") + "' && " + command + " >/dev/null 2>&1").c_str()),
        0);
  }
  static std::string Line(const std::string& buffer, int k) {
    return TrimRight(buffer.substr((k - 1) * 45, 45));
  }
  TestBbs bbs;
};

TEST_F(ArchiveImportTest, ZipPrefersFileIdDizWhateverTheOrder) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.WriteFile("UP/src/FILE_ID.DIZ", kDiz);
  bbs.WriteFile("UP/src/DESC.SDI", kSdi);
  // The two archives hold the same members in opposite order, so taking whichever comes first
  // would fail on SECOND.ZIP.
  InSource("zip -q ../FIRST.ZIP FILE_ID.DIZ DESC.SDI && zip -q ../SECOND.ZIP DESC.SDI FILE_ID.DIZ");
  for (const char* name : {"FIRST.ZIP", "SECOND.ZIP"}) {
    std::string d = Import(name);
    EXPECT_EQ(Line(d, 1), "Game of the year") << name;
    EXPECT_EQ(Line(d, 2), "+Utilities for DOS") << name;
    EXPECT_EQ(Line(d, 3), "+Already plus") << name;
    EXPECT_EQ(Line(d, 11), "+11") << name;
    EXPECT_EQ(d.substr(495), std::string(17, ' ')) << name;
  }
  // The progress lines of the caller's window.
  EXPECT_EQ(RowText(bbs.s().con.pages[bbs.s().con.workPage], 17, 7, 51),
            "Importing FILE_ID.DIZ or DESC.SDI description from:");
  // The path takes 6 columns and the name is padded to 12, which gives the 18 compared. SECOND.ZIP
  // is expected because it was imported last.
  EXPECT_EQ(RowText(bbs.s().con.pages[bbs.s().con.workPage], 18, 7, 18), "C:\\UP\\SECOND.ZIP  ");
  EXPECT_EQ(RowText(bbs.s().con.pages[bbs.s().con.workPage], 19, 7, 38),
            "Grabbing FILE_ID.DIZ from SECOND.ZIP  ");
}

TEST_F(ArchiveImportTest, DescSdiIsUsedWithoutFileIdDiz) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.WriteFile("UP/src/DESC.SDI", kSdi);
  bbs.WriteFile("UP/src/OTHER.TXT", "not a description\r\n");
  InSource("zip -q ../SDI.ZIP OTHER.TXT DESC.SDI && zip -q ../NONE.ZIP OTHER.TXT");
  EXPECT_EQ(Line(Import("SDI.ZIP"), 1), "From DESC.SDI");
  EXPECT_EQ(Import("NONE.ZIP"), std::string(512, ' '));
}

TEST_F(ArchiveImportTest, ArjArchive) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  bbs.WriteFile("UP/src/FILE_ID.DIZ", kDiz);
  bbs.WriteFile("UP/src/DESC.SDI", kSdi);
  InSource("arj a -y ../GAME.ARJ DESC.SDI FILE_ID.DIZ");
  std::string d = Import("GAME.ARJ");
  EXPECT_EQ(Line(d, 1), "Game of the year");
  EXPECT_EQ(Line(d, 11), "+11");
}

TEST_F(ArchiveImportTest, LzhArchive) {
  bbs.WriteFile("UP/GAME.LZH", MakeLzh({{"DESC.SDI", kSdi}, {"FILE_ID.DIZ", kDiz}}));
  std::string d = Import("GAME.LZH");
  EXPECT_EQ(Line(d, 1), "Game of the year");
  EXPECT_EQ(Line(d, 2), "+Utilities for DOS");
}

TEST_F(ArchiveImportTest, HostileMemberNamesNeverLeaveTheScratchDirectory) {
  // Some names climb out of the directory or are absolute; others hold a blank or a pipe, which a
  // shell would treat specially. Several end in FILE_ID.DIZ, yet none may be taken as the
  // description.
  bbs.WriteFile("UP/EVIL.ZIP", MakeZip({{"../FILE_ID.DIZ", "escaped"},
                                        {"../../FILE_ID.DIZ", "escaped"},
                                        {"/tmp/FILE_ID.DIZ", "escaped"},
                                        {"A B FILE_ID.DIZ", "blank"},
                                        {"X|FILE_ID.DIZ", "pipe"},
                                        {"../X.DIZ", "x"},
                                        {"A B.DIZ", "x"},
                                        {"X|Y.DIZ", "x"}}));
  EXPECT_EQ(Import("EVIL.ZIP"), std::string(512, ' '));
  // A member "../FILE_ID.DIZ" unpacked with its path would land here, one level above the scratch
  // directory.
  const std::string scratchParent =
      std::filesystem::path(bbs.s().scratchDir).parent_path().string();
  EXPECT_FALSE(std::filesystem::exists(scratchParent + "/FILE_ID.DIZ"));
  EXPECT_FALSE(bbs.Exists("CORV/FILE_ID.DIZ"));
  EXPECT_FALSE(bbs.Exists("UP/FILE_ID.DIZ"));
}

TEST_F(ArchiveImportTest, DamagedArchivesAndEmptyMembersLeaveTheDescriptionBlank) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.WriteFile("UP/src/FILE_ID.DIZ", kDiz);
  InSource("zip -q ../GOOD.ZIP FILE_ID.DIZ");
  std::string good = bbs.ReadFile("UP/GOOD.ZIP");
  // A ZIP keeps its central directory at the end, so the first half lacks it.
  bbs.WriteFile("UP/HALF.ZIP", good.substr(0, good.size() / 2));
  bbs.WriteFile("UP/JUNK.ZIP", std::string(3000, '\x7f'));
  bbs.WriteFile("UP/TEXT.ARJ", "this is not an archive\r\n");
  // The length is given because the second byte is NUL, which would otherwise end the string after
  // one character.
  bbs.WriteFile("UP/JUNK.LZH", std::string("\x05\x00-lh5-", 7) + std::string(100, '\xff'));
  // This archive is sound; its member simply has no bytes.
  bbs.WriteFile("UP/EMPTY.ZIP", MakeZip({{"FILE_ID.DIZ", ""}}));
  for (const char* name :
       {"HALF.ZIP", "JUNK.ZIP", "TEXT.ARJ", "JUNK.LZH", "EMPTY.ZIP", "MISSING.ZIP"})
    EXPECT_EQ(Import(name), std::string(512, ' ')) << name;
}

TEST_F(ArchiveImportTest, NonArchivesAndUnsafePathsRunNothing) {
  bbs.WriteFile("UP/README.TXT", "FILE_ID.DIZ\r\n");
  bbs.MakeDir("MY DIR");
  // The archive holds a usable description, so the blank in the directory name is what must stop
  // the import.
  bbs.WriteFile("MY DIR/GAME.ZIP", MakeZip({{"FILE_ID.DIZ", "desc"}}));
  // Fixes the page, so that the last check can look for the progress line on page 3.
  bbs.s().con.SetPages(3, 3);
  EXPECT_EQ(Import("README.TXT"), std::string(512, ' '));
  EXPECT_EQ(Import("GAME.ZIP", "C:\\MY DIR\\"), std::string(512, ' '));
  EXPECT_NE(RowText(bbs.s().con.pages[3], 17, 7, 9), "Importing");
}

TEST_F(ArchiveImportTest, FileIdAnsOnlyWithoutFileIdDizAndWithoutItsColourCodes) {
  // Escape sequences go, the screen-clearing one included, while bytes above 0x7F such as \x82 and
  // \xdb must survive.
  const std::string ans = "\x1b[1;33mBright \x82\x1b[0m game\r\n\x1b[2J\xdb\xdb art\r\n";
  bbs.WriteFile("UP/ANS.ZIP", MakeZip({{"README.TXT", "x"}, {"FILE_ID.ANS", ans}}));
  // The ANS member comes first, so its place in the archive must not decide.
  bbs.WriteFile("UP/BOTH.ZIP", MakeZip({{"FILE_ID.ANS", ans}, {"FILE_ID.DIZ", "Plain\r\n"}}));
  const std::string d = Import("ANS.ZIP");
  EXPECT_EQ(Line(d, 1), "Bright \x82 game");
  EXPECT_EQ(Line(d, 2), "+\xdb\xdb art");
  EXPECT_EQ(Line(Import("BOTH.ZIP"), 1), "Plain");
}

// A FIFO under an archive's name is refused when it is opened: nothing waits
// for a writer that never comes.
TEST_F(ArchiveImportTest, AFifoNamedLikeAnArchiveIsRefusedAtOnce) {
  hostile::HostileTree tree(bbs);
  tree.Fifo("UP/GAME.7Z");
  // Starts at a value the lambda cannot return, so 0 has to come from a finished import.
  int status = -1;
  ASSERT_TRUE(hostile::FinishesWithin(
      5, [&] { return Import("GAME.7Z") == std::string(512, ' ') ? 0 : 1; }, &status));
  EXPECT_EQ(status, 0);
}

TEST_F(ArchiveImportTest, LongAndBinaryMemberLinesAreCut) {
  // The explicit length 4 keeps the NUL and the byte after it in the member.
  std::string diz = std::string(5000, 'Q') + "\r\n" + std::string("\x01\x02\x00\xfe", 4) + "\n";
  bbs.WriteFile("UP/ODD.ZIP", MakeZip({{"FILE_ID.DIZ", diz}}));
  std::string d = Import("ODD.ZIP");
  EXPECT_EQ(d.substr(0, 45), std::string(45, 'Q'));
  // The NUL is taken out; the CP437 glyphs stay.
  EXPECT_EQ(d.substr(45, 5), "+\x01\x02\xfe ");
}

}  // namespace
