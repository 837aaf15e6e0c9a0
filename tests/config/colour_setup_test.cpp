// The colour set-up: the stepping rule, the sample screen and its changes.
#include "config/colour_setup.h"

#include <gtest/gtest.h>

#include "config/general_config.h"
#include "config_fixture.h"
#include "console/windows.h"

namespace {

using namespace cfgtest;

TEST(AdjustColorTest, StepsWrapAndNeverMeetThePartner) {
  struct Case {
    int value;
    ColorStep direction;
    int largest, partner, expected;
  } cases[] = {
      {6, ColorStep::up, 15, 7, 8},   // 7 is the partner: stepped over
      {15, ColorStep::up, 15, 0, 1},  // wraps to 0, the partner, then 1
      {0, ColorStep::down, 7, 7, 6},  // wraps to 7, the partner, then 6
      {3, ColorStep::up, 15, 9, 4},
      {3, ColorStep::down, 15, 9, 2},
      {14, ColorStep::up, 15, 15, 0},   // steps over 15 and wraps
      {1, ColorStep::down, 15, 0, 15},  // steps over 0 and wraps
      {0, ColorStep::down, 15, 15, 14},
      {7, ColorStep::up, 7, 12, 0},  // a background only wraps within 0-7
      {0, ColorStep::down, 7, 12, 7},
      {15, ColorStep::up, 15, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdjustColor(c.value, c.direction, c.largest, c.partner), c.expected)
        << c.value << (c.direction == ColorStep::up ? " up" : " down") << " partner " << c.partner;
  // A whole round in each direction never lands on the partner and visits every other value.
  for (ColorStep direction : {ColorStep::up, ColorStep::down}) {
    std::vector<int> seen(16, 0);
    int v = 4;
    for (int i = 0; i < 15; ++i) {
      v = AdjustColor(v, direction, 15, 9);
      ASSERT_NE(v, 9);
      ++seen[v];
    }
    for (int k = 0; k < 16; ++k) EXPECT_EQ(seen[k], k == 9 ? 0 : 1) << k;
  }
}

class ColorSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig({"Jane", "Board", "ProBoard", "A.TXT", "O.TXT", "F.TXT", "C:\\BBS\\",
                     "C:\\BBS\\FREQ.TXT", "Yes", "No"});
    bbs.WriteAreas({{"Area", "C:\\L\\FILES.BBS", "C:\\F\\", '0'}});
    bbs.StartCycle();
  }
  // Opens the colour set-up from item 11 of the general editor, then the keys.
  bool RunColorKeys(std::initializer_list<KeyCode> keys) {
    scripted::PushKeys({key::kUp, key::kEnter});
    scripted::PushKeys(keys);
    return RunUntilKeysRunOut([&] { GeneralConfigEditor(bbs.s()); });
  }
  // The highlighted menu entry of the 2nd window sample (column 40 in 0x07).
  static int MenuEntry(const Page& p) {
    for (int entry = 1; entry <= 7; ++entry)
      if (AttrAt(p, entry + 4, 40) == kHighlight) return entry;
    return 0;
  }
  ColorSet& Set(int n) { return *bbs.s().cfg.Sets()[n - 1]; }
  TestBbs bbs;
};

TEST_F(ColorSetupTest, TheSampleScreen) {
  ASSERT_TRUE(RunColorKeys({}));
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 2, 2, 23), "Main Screen Normal Text");
  EXPECT_EQ(RowText(p, 2, 41, 28), "Main Screen Highlighted Text");
  EXPECT_EQ(AttrAt(p, 2, 2), 0x07);
  EXPECT_EQ(AttrAt(p, 2, 41), 0x0F);
  EXPECT_EQ(RowText(p, 4, 38, 25), "╔╡ 2nd Window ╞═════════╗");
  EXPECT_EQ(RowText(p, 5, 40, 21), "Main Screen Colors   ");
  EXPECT_EQ(RowText(p, 11, 40, 21), "Quit Color Config    ");
  EXPECT_EQ(MenuEntry(p), 1);
  EXPECT_EQ(RowText(p, 14, 38, 25), "╔╡ Error Window ╞═══════╗");
  EXPECT_EQ(RowText(p, 15, 40, 18), "Sample Normal Text");
  EXPECT_EQ(RowText(p, 16, 40, 21), "Sample Highlight Text");
  EXPECT_EQ(AttrAt(p, 16, 40), kHighlight);
  EXPECT_EQ(RowText(p, 18, 2, 22), "╔╡ Help Window      ╞═");
  EXPECT_EQ(RowText(p, 19, 4, 72),
            "↑-Scroll Up, ↓-Scroll Dn, ENTER-Select Item. " + std::string(27, ' '));
  EXPECT_EQ(RowText(p, 20, 4, 72), std::string(72, ' '));
  EXPECT_EQ(AttrAt(p, 19, 4), kHighlight);
  EXPECT_EQ(AttrAt(p, 19, 5), kNormal);
  // The configuration window behind the samples.
  EXPECT_EQ(RowText(p, 3, 3, 28), "╡ Corvantile Configuration ╞");
}

TEST_F(ColorSetupTest, MenuWrapsAndOtherKeysDoNothing) {
  ASSERT_TRUE(RunColorKeys({key::kUp, key::kDown, key::kDown, 'x', key::kF1}));
  std::vector<int> seen;
  const auto& waits = scripted::Current().waits;
  for (std::size_t i = 2; i < waits.size(); ++i) seen.push_back(MenuEntry(waits[i].page));
  EXPECT_EQ(seen, (std::vector<int>{1, 7, 1, 2, 2, 2}));
  EXPECT_EQ(scripted::Current().beeps, 0);
}

TEST_F(ColorSetupTest, AChangeIsInForceAtOnceAndSaved) {
  // Entry 4 (2nd window): Down raises the normal foreground 0 -> 1.
  ASSERT_FALSE(
      RunColorKeys({key::kDown, key::kDown, key::kDown, key::kEnter, key::kDown, key::kDel,
                    key::kEnter, key::kDown, key::kDown, key::kDown, key::kEnter, key::kEsc}));
  const auto& waits = scripted::Current().waits;
  int change =
      FindWait("↑ ↓-Fore, ◄ ►-Back, PgUp PgDn-High Fore, Ins Del-High Back, ENTER-Quit. ", 19, 4);
  ASSERT_GE(change, 0);
  const Page& afterDown = waits[change + 1].page;
  EXPECT_EQ(AttrAt(afterDown, 6, 40), MakeAttribute(1, 7));  // an entry in the new normal pair
  EXPECT_EQ(AttrAt(afterDown, 8, 40),
            MakeAttribute(7, 0));  // the current entry in the highlight pair
  EXPECT_EQ(AttrAt(afterDown, 4, 38), MakeAttribute(1, 7));  // the frame too
  const Page& afterDel = waits[change + 2].page;
  EXPECT_EQ(AttrAt(afterDel, 8, 40), MakeAttribute(7, 1));  // highlight background 0 -> 1
  EXPECT_EQ(Set(4).normal.fg, 1);
  EXPECT_EQ(Set(4).highlight.bg, 1);
  std::vector<std::string> lines = Lines(bbs.ReadFile("CORV/CORVANTI.CNF"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[10], " 7 015 0 7 015 0 0 7 7 0 1 7 7 1 0 7 7 0 0 7 7 0" + std::string(16, ' '));
}

TEST_F(ColorSetupTest, QuitAtOnceStillCountsAsAChange) {
  bbs.WriteFile("CORV/CORVANTI.CNF",
                ShortConfig({"Jane", "", "", "", "", "", "C:\\BBS\\", "", "", "", "junk"}));
  ASSERT_FALSE(RunColorKeys({key::kUp, key::kEnter, key::kEsc, key::kEsc}));
  std::vector<std::string> lines = Lines(bbs.ReadFile("CORV/CORVANTI.CNF"));
  ASSERT_EQ(lines.size(), 11u);
  // "junk" gave the built-in colours, which now stand as a proper colour line.
  EXPECT_EQ(lines[10], " 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0" + std::string(16, ' '));
  EXPECT_EQ(lines[0], PadRight("Jane", 64));
}

TEST_F(ColorSetupTest, TheMenuEntryIsKeptBetweenVisits) {
  // Entry 7 chosen; after it item 1 is current, Up goes to item 11 again.
  ASSERT_TRUE(RunColorKeys({key::kUp, key::kEnter, key::kUp, key::kEnter}));
  EXPECT_EQ(MenuEntry(LastSeen()), 7);
  EXPECT_EQ(RowText(LastSeen(), 18, 3, 20), "╡ Help Window      ╞");
}

TEST_F(ColorSetupTest, MainScreenChangeStaysAboveTheRedrawnWindow) {
  // Entry 1: Down makes the normal foreground 8 (7 + 1), then Enter and quit.
  ASSERT_TRUE(RunColorKeys({key::kEnter, key::kDown, key::kEnter, key::kUp, key::kEnter}));
  const Page& p = LastSeen();  // the general editor again, on page 2
  EXPECT_EQ(bbs.s().con.shownPage, 2);
  EXPECT_EQ(RowText(p, 2, 2, 23), "Main Screen Normal Text");
  EXPECT_EQ(AttrAt(p, 2, 2), MakeAttribute(8, 0));
  EXPECT_EQ(AttrAt(p, 2, 1), MakeAttribute(8, 0));
  EXPECT_EQ(AttrAt(p, 24, 80), MakeAttribute(8, 0));
  EXPECT_EQ(RowText(p, 3, 3, 28), "╡ Corvantile Configuration ╞");
  EXPECT_EQ(RowText(p, 15, 18, 48), " 8 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0");
}

TEST_F(ColorSetupTest, BarChangeRecolorsTheTopAndBottomBars) {
  // Entry 2: PgDn wraps the highlight foreground 15 past 0 (its background) to 1;
  // Right makes the normal background 1.
  ASSERT_TRUE(RunColorKeys({key::kDown, key::kEnter, key::kPgDn, key::kRight}));
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 1, 1, 12), " 12-22-2026 ");
  EXPECT_EQ(RowText(p, 1, 13, 18), " Corvantile v2.10 ");
  EXPECT_EQ(RowText(p, 1, 71, 10), " 13:05:09 ");
  EXPECT_EQ(AttrAt(p, 1, 1), MakeAttribute(7, 1));
  EXPECT_EQ(AttrAt(p, 1, 13), MakeAttribute(1, 0));
  EXPECT_EQ(AttrAt(p, 1, 80), MakeAttribute(7, 1));
  EXPECT_EQ(RowText(p, 25, 1, 3), "Set");
  EXPECT_EQ(AttrAt(p, 25, 1), MakeAttribute(7, 1));
  EXPECT_EQ(AttrAt(p, 25, 80), MakeAttribute(7, 1));
  EXPECT_EQ(Set(2).highlight.fg, 1);
}

TEST_F(ColorSetupTest, Window1AndHelpChangesRedrawTheirWindows) {
  // Entry 3: Left makes the normal background 6; then entry 6: Right wraps the
  // normal background 7 past 0 (its foreground) to 1.
  ASSERT_TRUE(RunColorKeys({key::kDown, key::kDown, key::kEnter, key::kLeft}));
  const Page& w1 = LastSeen();
  EXPECT_EQ(AttrAt(w1, 5, 7), MakeAttribute(0, 6));  // a label of the configuration window
  EXPECT_EQ(RowText(w1, 19, 4, 10), "↑ ↓-Fore, ");
  EXPECT_EQ(RowText(w1, 18, 3, 20), "╡ Help Window      ╞");
  EXPECT_EQ(AttrAt(w1, 8, 40), MakeAttribute(0, 7));  // the 2nd window is still there

  scripted::Reset();
  ASSERT_TRUE(RunColorKeys(
      {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kRight}));
  const Page& help = LastSeen();
  EXPECT_EQ(RowText(help, 18, 3, 20), "╡ Editing Commands ╞");
  EXPECT_EQ(AttrAt(help, 20, 4), MakeAttribute(0, 1));
  EXPECT_EQ(AttrAt(help, 19, 4), MakeAttribute(7, 0));
  EXPECT_EQ(RowText(help, 19, 4, 10), "↑ ↓-Fore, ");
}

}  // namespace
