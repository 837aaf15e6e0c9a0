/*
 * Checks how files and Kbytes are added up per area and overall, and what the calculation leaves
 * on the screen. The table cases write areas and records to a test BBS, load the lists database
 * and compute the totals, in that order, since the calculation works on the loaded index. Kbytes
 * are thousands of bytes, rounded into a running total after each file, so the order of the files
 * can change a sum. The remaining tests cover the rounding step alone, the turning bar's phase and
 * the window shown when there are no areas.
 */
#include "lists/area_totals.h"

#include <gtest/gtest.h>

#include "jobs/lists/lists_database.h"
#include "lists/lists_menu.h"
#include "lists_fixture.h"

namespace {

using namespace lists_test;

// One database and the totals it must give. The four numbers of a total are on-line files and
// Kbytes, then off-line files and Kbytes; empty braces mean all zeros.
struct TotalsCase {
  const char* what;
  std::vector<TestFile> files;  // in index order; areas 1 and 2 exist
  AreaTotals area1, area2, grand;
};

class AreaTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

// The label in which names the case and the area, because one case calls this three times.
void ExpectTotals(const AreaTotals& got, const AreaTotals& want, const std::string& which) {
  EXPECT_EQ(got.onLineFiles, want.onLineFiles) << which;
  EXPECT_EQ(got.onLineKbytes, want.onLineKbytes) << which;
  EXPECT_EQ(got.offLineFiles, want.offLineFiles) << which;
  EXPECT_EQ(got.offLineKbytes, want.offLineKbytes) << which;
}

TEST_P(AreaTotalsTest, CountsFilesAndKbytes) {
  const TotalsCase& c = GetParam();
  TestBbs bbs;
  bbs.WriteConfig(StandardConfig());
  bbs.WriteAreas(
      {{"One", "C:\\BBS\\1.BBS", "C:\\F1\\", '0'}, {"Two", "C:\\BBS\\2.BBS", "C:\\F2\\", '0'}});
  WriteDatabase(bbs, c.files);
  bbs.StartCycle();
  State& s = bbs.s();
  ASSERT_FALSE(LoadListsDatabase(s.db, s.lists.db));
  ComputeAreaTotals(s);
  // Two areas give three entries: the area number is the index, so entry 0 belongs to no area.
  ASSERT_EQ(s.lists.areaTotals.size(), 3u);
  ExpectTotals(s.lists.areaTotals[1], c.area1, std::string(c.what) + ": area 1");
  ExpectTotals(s.lists.areaTotals[2], c.area2, std::string(c.what) + ": area 2");
  ExpectTotals(s.lists.grandTotals, c.grand, std::string(c.what) + ": grand");
}

const std::vector<std::string> kDesc = {"d"};

// The grand total is the sum of the area totals, not a rounding of its own. In the last case the
// areas end at 3 and 4 Kbytes, giving 7; one running total over the same four files would go 2, 4,
// 5, 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaTotalsTest,
    ::testing::Values(TotalsCase{"1.5 rounds to 2, then 3.5 to 4",
                                 {{1, '+', "A", 1500, kDesc}, {1, '+', "B", 1500, kDesc}},
                                 {2, 4, 0, 0},
                                 {},
                                 {2, 4, 0, 0}},
                      TotalsCase{"an exact 2.5 goes to the even 2",
                                 {{1, '+', "A", 2500, kDesc}},
                                 {1, 2, 0, 0},
                                 {},
                                 {1, 2, 0, 0}},
                      TotalsCase{"small files add nothing on their own",
                                 {{2, '-', "A", 400, kDesc}, {2, '-', "B", 499, kDesc}},
                                 {},
                                 {0, 0, 2, 0},  // 0.4 -> 0, then 0.499 -> 0
                                 {0, 0, 2, 0}},
                      TotalsCase{"CD-ROM and unknown codes are off-line",
                                 {{1, '@', "A", 3000, kDesc},
                                  {1, 'x', "B", 1000, kDesc},
                                  {1, '+', "C", 1000, kDesc}},
                                 {1, 1, 2, 4},
                                 {},
                                 {1, 1, 2, 4}},
                      TotalsCase{"area 0 and areas past the table count nowhere",
                                 {{0, '+', "A", 5000, kDesc},
                                  {3, '+', "B", 5000, kDesc},
                                  {-1, '+', "C", 5000, kDesc},
                                  {2, '+', "D", 1000, kDesc}},
                                 {},
                                 {1, 1, 0, 0},
                                 {1, 1, 0, 0}},
                      TotalsCase{"deleted records count for nothing",
                                 {{1, '+', "\xFE          ", 9000, kDesc},
                                  {1, '+', "A", 1500, kDesc},
                                  {2, '-', "\xFE          ", 3000, kDesc}},
                                 {1, 2, 0, 0},
                                 {},
                                 {1, 2, 0, 0}},
                      TotalsCase{"rounding follows index order within each area",
                                 {{1, '+', "A", 1500, kDesc},
                                  {2, '+', "B", 2500, kDesc},
                                  {1, '+', "C", 1000, kDesc},
                                  {2, '+', "D", 1500, kDesc}},
                                 {2, 3, 0, 0},  // 1.5 -> 2, then 3.0 -> 3
                                 {2, 4, 0, 0},  // 2.5 -> 2, then 3.5 -> 4
                                 {4, 7, 0, 0}}));

TEST(AddKbytesTest, RoundsTheRunningTotalHalfToEven) {
  // An exact half goes to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
  EXPECT_EQ(AddKbytes(0, 2500), 2);
  EXPECT_EQ(AddKbytes(0, 3500), 4);
  EXPECT_EQ(AddKbytes(1, 2500), 4);  // 3.5 on the running total, not 1 + round(2.5)
  EXPECT_EQ(AddKbytes(0, 499), 0);
  EXPECT_EQ(AddKbytes(0, 501), 1);
  // 2147483 + 2147483.647 is 4294966.647, rounded up. Counted in bytes the sum would be far beyond
  // a signed 32-bit number.
  EXPECT_EQ(AddKbytes(2147483, 2147483647), 4294967);  // no 32-bit overflow
}

// The phase after n steps of the turning bar, stepped one at a time.
std::int16_t PhaseAfterSteps(std::int16_t phase, long steps) {
  // The phase runs from 1 to 8 and then back to 1; 0 occurs only as a start value and is never
  // returned to.
  for (long i = 0; i < steps; ++i) phase = static_cast<std::int16_t>(phase % 8 + 1);
  return phase;
}

TEST(AreaTotalsSpinnerTest, LeavesThePhaseOfOneStepPerAreaAndIndexRead) {
  // The starts cover a bar not yet turned, one in mid-turn and one about to wrap.
  for (std::int16_t start : {0, 3, 8}) {
    TestBbs bbs;
    bbs.WriteConfig(StandardConfig());
    bbs.WriteAreas({{"One", "", "", '0'}, {"Two", "", "", '0'}, {"Three", "", "", '0'}});
    WriteDatabase(bbs, {{1, '+', "A", 1, kDesc}, {9, '+', "B", 1, kDesc}});
    bbs.StartCycle();
    State& s = bbs.s();
    s.screens.spinnerPhase = start;
    ASSERT_FALSE(LoadListsDatabase(s.db, s.lists.db));
    ComputeAreaTotals(s);
    // Each of the three areas takes one step plus one per index entry, and the entry of area 9 is
    // read like the other: 3 * 3 = 9 steps. That is one full turn and one step more, so 0 ends at
    // 1, 3 at 4 and 8 at 1.
    EXPECT_EQ(s.screens.spinnerPhase, PhaseAfterSteps(start, 3 * (1 + 2))) << start;
  }
}

TEST(AreaTotalsScreenTest, WithoutAreasTheTickComesAtOnce) {
  TestBbs bbs;
  bbs.WriteConfig(StandardConfig());
  bbs.WriteAreas({});
  WriteDatabase(bbs, {{1, '+', "A", 1500, kDesc}});
  bbs.StartCycle();
  // Esc is the only key, so the totals window must appear without being chosen from the menu.
  scripted::PushKeys({key::kEsc});
  RunListsMenu(bbs.s());
  const Page& totals = bbs.s().con.pages[3];
  EXPECT_EQ(RowText(totals, 10, 10, 3), "╔══");
  EXPECT_EQ(RowText(totals, 11, 12, 32), "√ Calculating File Area Totals  ");
  EXPECT_EQ(RowText(totals, 13, 12, 32), "     ...{Please Standby}...     ");
  EXPECT_EQ(AttrAt(totals, 11, 12), 0x70);  // Window2Colors.normal
  // No areas means no steps, even though the index has an entry, so the phase stays at 0.
  EXPECT_EQ(bbs.s().screens.spinnerPhase, 0);
}

}  // namespace
