// The windows of main menu items 6 and 7 and of the sort after a deletion,
// as the user sees them when the job is done.
#include <gtest/gtest.h>

#include "maintenance/sort_window.h"
#include "maintenance_fixture.h"
#include "platform/keys.h"
#include "shell/main_menu.h"
#include "store/records.h"

namespace {

using namespace fixture;

class MaintenanceScreenTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    f.areas = Area("C:\\A\\", 1) + Area("C:\\B\\", 2);
    f.master = Master('+', "C:\\B\\", "B.ZIP", 1, 1) +
               Master('+', "C:\\A\\", ::DeletedName(), 2, 2) +
               Master('+', "C:\\A\\", "A.ZIP", 3, 3);
    f.description = Description(1) + Description(2) + Description(3);
    f.index = Index(2, "B.ZIP", 1) + Index(1, ::DeletedName(), 2) + Index(1, "A.ZIP", 3);
    Load(f);
  }
  // Runs a main menu item to its end; the menu returns after the item.
  void RunMenuItem(int item) {
    for (int i = 1; i < item; ++i) scripted::PushKeys({key::kDown});
    scripted::PushKeys({key::kEnter});
    ASSERT_FALSE(RunUntilKeysRunOut([&] { MainMenu(s()); }));
  }
  const Page& Shown() { return s().con.pages[s().con.shownPage]; }
  // The window's rows 10-16, columns 16-67.
  std::string WindowRow(int row) { return RowText(Shown(), row, 16, 52); }

  literal::Files f;
};

TEST_F(MaintenanceScreenTest, MenuItemSevenSortsWithoutCompacting) {
  RunMenuItem(7);
  ASSERT_EQ(s().con.shownPage, 3);
  const Page& p = Shown();
  EXPECT_EQ(WindowRow(10), "╔══╡ Sorting Records ╞═════════════════════════════╗");
  EXPECT_EQ(WindowRow(11), "║" + std::string(50, ' ') + "║");
  EXPECT_EQ(WindowRow(12), "║" + std::string(50, ' ') + "║");  // no compacting pass
  EXPECT_EQ(WindowRow(13), "║ √ Sorting Index Records By Area." + std::string(17, ' ') + "║");
  EXPECT_EQ(WindowRow(14), "║ √ Sorting Index Records By File Name.  Area#   2 ║");
  std::string bottom;
  for (int i = 0; i < 50; ++i) bottom += "═";
  EXPECT_EQ(WindowRow(16), "╚" + bottom + "╝");
  EXPECT_EQ(AttrAt(p, 10, 19), 0x70);  // title in Window2Colors.normal
  EXPECT_EQ(AttrAt(p, 13, 18), 0x07);  // marks and area number in the highlight
  EXPECT_EQ(AttrAt(p, 13, 20), 0x70);
  EXPECT_EQ(AttrAt(p, 14, 65), 0x07);
  // The menu stays visible around the window, over which the top bar's time
  // is renewed and the key help of the bottom bar cleared.
  EXPECT_EQ(RowText(p, 8, 18, 3), "╔╡ ");
  EXPECT_EQ(RowText(p, 1, 71, 10), " 13:05:09 ");
  EXPECT_EQ(RowText(p, 25, 1, 58), std::string(57, ' ') + "│");
  EXPECT_EQ(AttrAt(p, 25, 1), 0x07);
  // The deleted record stays where it is; only the index is put in order.
  EXPECT_EQ(MasterFile(), f.master);
  EXPECT_EQ(DescriptionFile(), f.description);
  std::string index = IndexFile();
  EXPECT_EQ(index, Index(1, "A.ZIP", 3) + Index(1, ::DeletedName(), 2) + Index(2, "B.ZIP", 1));
}

TEST_F(MaintenanceScreenTest, SortAfterADeletionCompactsFirst) {
  s().con.CopyPage(1, 2);
  s().screens.sortPending = true;
  SortMasterFile(s());
  const Page& p = Shown();
  EXPECT_EQ(WindowRow(12), "║ √ Sorting Deleted Records." + std::string(23, ' ') + "║");
  // Pass 2 writes over the index re-creation's progress line.
  EXPECT_EQ(WindowRow(13), "║ √ Sorting Index Records By Area." + std::string(17, ' ') + "║");
  EXPECT_EQ(AttrAt(p, 12, 18), 0x07);
  EXPECT_EQ(AttrAt(p, 12, 20), 0x70);
  EXPECT_EQ(s().db.masterCount, 2);
  EXPECT_EQ(IndexFile(), Index(1, "A.ZIP", 2) + Index(2, "B.ZIP", 1));
  EXPECT_TRUE(s().screens.sortPending);  // left for the start-up cycle to clear
}

TEST_F(MaintenanceScreenTest, AnEmptyIndexStillCountsTheAreas) {
  f.master = f.description = f.index = "";
  Load(f);
  RunMenuItem(7);
  EXPECT_EQ(WindowRow(13), "║ √ Sorting Index Records By Area." + std::string(17, ' ') + "║");
  EXPECT_EQ(WindowRow(14), "║ √ Sorting Index Records By File Name.  Area#   2 ║");
  EXPECT_EQ(IndexFile(), "");
}

TEST_F(MaintenanceScreenTest, MenuItemSixShowsTheIndexWindow) {
  RunMenuItem(6);
  ASSERT_EQ(s().con.shownPage, 3);
  const Page& p = Shown();
  EXPECT_EQ(WindowRow(10), "╔══╡ Index Records ╞═══════════════════════════════╗");
  // Three records, one turn each plus 2 + 1 + 1 areas examined: seven turns, "-".
  EXPECT_EQ(WindowRow(13), "║ - Indexing          0 records." + std::string(19, ' ') + "║");
  EXPECT_EQ(RowText(p, 1, 71, 10), " 13:05:09 ");
  EXPECT_EQ(s().db.indexCount, 3);
  EXPECT_EQ(IndexFile(),
            Index(2, "B.ZIP", 1) + Index(1, ::DeletedName(), 2) + Index(1, "A.ZIP", 3));
}

}  // namespace
