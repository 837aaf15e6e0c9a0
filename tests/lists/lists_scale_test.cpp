#include <gtest/gtest.h>

#include <chrono>

#include "lists/lists_menu.h"
#include "lists_fixture.h"

namespace {

using namespace lists_test;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// 100,000 files in 200 areas, the index in an order that interleaves the
// areas: all four outputs must come out in a few seconds, which they cannot
// when the data files are read record by record for every area.
TEST(ListsScaleTest, HundredThousandFilesInTwoHundredAreas) {
  constexpr int kAreas = 200;
  constexpr int kFiles = 100000;
  TestBbs bbs;
  bbs.WriteConfig(StandardConfig());
  std::vector<TestBbs::Area> areas;
  for (int a = 1; a <= kAreas; ++a) {
    std::string n = std::to_string(a);
    areas.push_back({"Area " + n, "C:\\BBS\\L\\A" + n + ".BBS", "C:\\FILES\\A" + n + "\\", '0'});
  }
  bbs.MakeDir("BBS/L");
  bbs.WriteAreas(areas);
  std::vector<TestFile> files;
  files.reserve(kFiles);
  for (int i = 0; i < kFiles; ++i)
    files.push_back({static_cast<std::int16_t>(i % kAreas + 1),
                     i % 3 == 0 ? '-' : '+',
                     "F" + std::to_string(i) + ".ZIP",
                     1500,
                     {"line one", "+line two"}});
  WriteDatabase(bbs, files);
  bbs.StartCycle();
  scripted::PushKeys({'5', key::kEsc});
  auto start = std::chrono::steady_clock::now();
  RunListsMenu(bbs.s());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, TimeLimit(20.0));
  // Every area's 500 files: 334 off-line of 1500 bytes, rounded at each file.
  std::string listing = bbs.ReadFile("BBS/L/A1.BBS");
  EXPECT_NE(listing.find(cp437::FromUtf8(";│ Files On  Line In Area:  333 Kbytes:        666 │")),
            std::string::npos);
  std::string all = bbs.ReadFile("CORV/ALLFILES.TXT");
  EXPECT_NE(all.find(cp437::FromUtf8("░ TOT On  Line Files:66666  Kbytes:    133332 ░")),
            std::string::npos);
  std::string online = bbs.ReadFile("CORV/ONLINE.TXT");
  EXPECT_EQ(Count(online, "\n On-Line F"), 66666u);
  EXPECT_EQ(Count(online, std::string(30, ' ') + "line two"), 66666u);
  EXPECT_EQ(Count(bbs.ReadFile("CORV/OFFLINE.TXT"), "\nOff-Line F"), 33334u);
}

}  // namespace
