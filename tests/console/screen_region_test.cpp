// The page-region assertions of the screen tests: they pass on the picture
// shown and fail, readably, on any other.
#include "support/screen_region.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

// The failure messages a check reports.
std::vector<std::string> Failures(const std::function<void()>& check) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i)
    messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

// A page with a small framed box at row 3, column 5, and its box in attribute 0x1F.
Page BoxPage() {
  Page page{};
  const char* rows[] = {"┌──┐", "│ab│", "└──┘"};
  for (int r = 0; r < 3; ++r) {
    std::string bytes = cp437::FromUtf8(rows[r]);
    for (int c = 0; c < 4; ++c)
      page[(2 + r) * kCols + 4 + c] = Cell{static_cast<std::uint8_t>(bytes[c]), 0x1F};
  }
  return page;
}

TEST(ExpectRegionTest, TheShownPicturePasses) {
  const Page page = BoxPage();
  EXPECT_TRUE(Failures([&] {
                ExpectRegion(page, 3, 5, R"(
┌──┐
│ab│
└──┘
)");
                ExpectRegion(page, 2, 4, "      \n ┌──┐ \n │ab│");
                // A short row stands for trailing blanks: row 4 from column 9 on is blank.
                ExpectRegion(page, 3, 5, "┌──┐   \n│ab│");
                ExpectAttributes(page, 2, 4, "wwwwww\nwBBBBw", {{'w', 0x07}, {'B', 0x1F}});
              }).empty());
}

TEST(ExpectRegionTest, ADifferenceNamesTheRowAndColumnAndShowsTheRegion) {
  const Page page = BoxPage();
  auto failures = Failures([&] { ExpectRegion(page, 3, 5, "┌──┐\n│aB│\n└──┘"); });
  ASSERT_EQ(failures.size(), 1u);
  const std::string& m = failures[0];
  EXPECT_NE(m.find("page region at row 3, column 5 (4 x 3)"), std::string::npos) << m;
  EXPECT_NE(m.find("row 4, first difference at column 7 (expected 'B' 0x42, shown 'b' 0x62)"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("expected: │aB│\n    shown:    │ab│\n                ^"), std::string::npos)
      << m;
  EXPECT_NE(m.find("R\"(\n┌──┐\n│ab│\n└──┘\n)\""), std::string::npos) << m;
  EXPECT_EQ(m.find("  row 3, first"), std::string::npos) << m;  // only the differing row is listed
}

TEST(ExpectRegionTest, ImpossibleExpectationsFail) {
  const Page page = BoxPage();
  const struct {
    std::function<void()> check;
    const char* message;
  } cases[] = {
      {[&] { ExpectRegion(page, 3, 78, "┌──┐"); }, "does not fit on the 25 x 80 page"},
      {[&] { ExpectRegion(page, 25, 1, "\nx\ny"); }, "does not fit"},
      {[&] { ExpectRegion(page, 0, 1, "x"); }, "does not fit"},
      {[&] { ExpectRegion(page, 3, 5, "┌─€┐"); }, "outside code page 437"},
      {[&] {
         ExpectAttributes(page, 3, 5, "BBxB", {{'B', 0x1F}});
       },
       "'x' is not in the legend"},
      {[&] {
         ExpectAttributes(page, 3, 5, "BBBB\nBB", {{'B', 0x1F}});
       },
       "differ in width"},
      {[&] {
         ExpectAttributes(page, 3, 4, "wBBBB", {{'w', 0x07}, {'B', 0x70}});
       },
       "first difference at column 5 (expected 0x70, shown 0x1F)"},
  };
  for (const auto& c : cases) {
    auto failures = Failures(c.check);
    ASSERT_EQ(failures.size(), 1u) << c.message;
    EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
  }
}

TEST(ExpectRegionTest, ShownAttributesAreDrawnWithTheLegendsSymbols) {
  const Page page = BoxPage();
  auto failures = Failures([&] {
    ExpectAttributes(page, 3, 3, "wwwB", {{'w', 0x07}, {'x', 0x1F}, {'B', 0x1F}});
  });
  ASSERT_EQ(failures.size(), 1u);
  // Where the shown value matches, the expected symbol; elsewhere the first symbol of the value.
  EXPECT_NE(failures[0].find("shown:    wwxB"), std::string::npos) << failures[0];
}

}  // namespace
