// CORVANTI.CNF: saving, loading, the colour line and the derived values.
#include <gtest/gtest.h>

#include "store/config_file.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

// The tests build CORVANTI.CNF from lines, load it into the session's Config and check the items,
// the colours and the values derived from them. Line pads a text to 64 characters and adds CR LF,
// so a line takes 66 bytes and a file of eleven takes 726. The eleventh line carries the colours;
// the software name and the BBS directory are derived from other items during the load.
std::string Line(const std::string& text) {
  return PadRight(text, 64) + "\r\n";
}

std::string Lines(std::vector<std::string> items) {
  std::string out;
  for (const std::string& i : items) out += Line(i);
  return out;
}

// The line has 24 fields of two characters, 48 in all. Four fields make one colour set: foreground
// and background for normal text, then the same for the highlight.
const std::string kDefaultColorLine = " 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0";

class ConfigTest : public ::testing::Test {
 protected:
  void Load(const std::string& bytes) {
    bbs.WriteFile("CORV/CORVANTI.CNF", bytes);
    LoadConfig(bbs.s().cfg, bbs.s().dos);
  }
  Config& cfg() { return bbs.s().cfg; }
  TestBbs bbs;
};

TEST_F(ConfigTest, DefaultFileIs726BytesAndReloadsToTheDefaults) {
  SetDefaultColors(cfg());
  EXPECT_EQ(MakeColorLine(cfg()), kDefaultColorLine);
  for (int i = 1; i <= 10; ++i) cfg().item[i] = "";
  cfg().item[11] = MakeColorLine(cfg());
  ASSERT_EQ(SaveConfig(bbs.s().cfg, bbs.s().dos), 0);
  std::string bytes = bbs.ReadFile("CORV/CORVANTI.CNF");
  EXPECT_EQ(bytes.size(), 726u);
  // Ten lines of 66 bytes come first, so the colour line starts at 660.
  EXPECT_EQ(bytes.substr(660), Line(kDefaultColorLine));
  // Changing a colour in memory first proves that the defaults come back from the file.
  cfg().BarColors = {{1, 2}, {3, 4}};
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  EXPECT_EQ(MakeColorLine(cfg()), kDefaultColorLine);
}

TEST_F(ConfigTest, ItemsRoundTripAndDeriveValues) {
  Load(Lines({"Jane", "Board", "  ProBoard  ", "A.TXT", "O.TXT", "F.TXT", "  C:\\BBS", "C:\\F.TXT",
              "yes", "no", kDefaultColorLine}));
  EXPECT_EQ(cfg().item[1], "Jane");
  EXPECT_EQ(cfg().SoftwareName, "ProBoard");
  EXPECT_EQ(cfg().BbsDirectory, "C:\\BBS\\");
  ASSERT_EQ(SaveConfig(bbs.s().cfg, bbs.s().dos), 0);
  Config before = cfg();
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(cfg().item[i], before.item[i]) << i;
}

TEST_F(ConfigTest, BbsDirectoryBackslashRules) {
  struct Case {
    // A missing backslash is added and an existing one is not doubled; an empty or blank item
    // gives a backslash alone.
    std::string item7, expected;
  } cases[] = {{"C:\\BBS", "C:\\BBS\\"}, {"C:\\BBS\\", "C:\\BBS\\"}, {"", "\\"}, {"   ", "\\"}};
  for (const Case& c : cases) {
    Load(Lines({"", "", "", "", "", "", c.item7}));
    EXPECT_EQ(cfg().BbsDirectory, c.expected) << c.item7;
  }
}

TEST_F(ConfigTest, ColorLineOfWrongLengthGivesDefaults) {
  std::string custom = " 1 2 3 4 5 6 7 0 9 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7";
  ASSERT_EQ(custom.size(), 48u);
  Load(Lines({"", "", "", "", "", "", "", "", "", "", custom}));
  EXPECT_EQ(cfg().MainScreenColors.normal.fg, 1);
  EXPECT_EQ(cfg().BarColors.highlight.bg, 0);
  // One character too few and one too many both drop the whole line, not just the damaged field.
  for (const std::string& line : {custom.substr(0, 47), custom + "1"}) {
    Load(Lines({"", "", "", "", "", "", "", "", "", "", line}));
    EXPECT_EQ(MakeColorLine(cfg()), kDefaultColorLine) << line.size();
  }
}

TEST_F(ConfigTest, ShortFileLeavesItemsEmptyAndColorsUnchanged) {
  // These differ from the defaults, so the test can tell colours left alone from colours reset. A
  // missing colour line leaves them alone, unlike one of the wrong length.
  cfg().HelpWindowColors = {{4, 5}, {6, 1}};
  Load(Lines({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(cfg().item[5], "e");
  for (int i = 6; i <= 11; ++i) EXPECT_EQ(cfg().item[i], "") << i;
  EXPECT_EQ(cfg().HelpWindowColors.normal.fg, 4);
  EXPECT_EQ(cfg().HelpWindowColors.highlight.bg, 1);
}

TEST_F(ConfigTest, TwelfthLineAndOverlongItemsAndJunkFields) {
  // This line is 48 characters long, so it passes the length check and is read field by field; a
  // field that is not a number becomes 0.
  std::string junk = "xx 9 8 7 6 5 4 3 2 1 0 1 2 3 4 5 6 7 8 9 1 2 3 4";
  Load(Lines({std::string(80, 'A'), "", "", "", "", "", "", "", "", "", junk, "twelfth"}) +
       "more\r\n");
  EXPECT_EQ(cfg().item[1], std::string(64, 'A'));
  EXPECT_EQ(cfg().MainScreenColors.normal.fg, 0);  // "xx" is not a number
  EXPECT_EQ(cfg().MainScreenColors.normal.bg, 1);  // 9 taken modulo 8
}

TEST_F(ConfigTest, OutOfRangeColorsWrapIntoRange) {
  // The first two fields become 31 and 99, which wrap to 15 and 3.
  std::string line = "3199" + kDefaultColorLine.substr(4);
  Load(Lines({"", "", "", "", "", "", "", "", "", "", line}));
  EXPECT_EQ(cfg().MainScreenColors.normal.fg, 31 % 16);
  EXPECT_EQ(cfg().MainScreenColors.normal.bg, 99 % 8);
}

TEST_F(ConfigTest, BinaryBytesAndNoLineEnds) {
  // Without a line end the 303 bytes are one line: item 1 keeps 64 of them and the rest does not
  // run on into item 2.
  Load(std::string("\x01\x02\xFF", 3) + std::string(300, 'Z'));
  EXPECT_EQ(cfg().item[1].size(), 64u);
  EXPECT_EQ(cfg().item[2], "");
  EXPECT_EQ(cfg().BbsDirectory, "\\");
}

}  // namespace
