// The record form's long-name line: the long name a record's block refers
// to, read-only in the form's bottom frame; a record without one, or whose
// reference is broken, shows the plain frame, and no field moves.
#include <gtest/gtest.h>

#include "console/state.h"
#include "editor_fixture.h"
#include "store/database.h"
#include "store/long_names.h"

namespace {

using namespace key;

class LongNameFormTest : public EditorTest {
 protected:
  void SetUp() override {
    Start({{"Games for DOS", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}},
          {{1, "C:\\FILES\\GAMES\\", "MYGAMEV1.ZIP", '+', 1234, {"My game"}},
           {1, "C:\\FILES\\GAMES\\", "PLAIN.ZIP", '+', 99, {"No long name"}},
           {1, "C:\\FILES\\GAMES\\", "BROKEN.ZIP", '+', 5, {"A broken reference"}}});
    std::uint32_t offset = 0;
    ASSERT_FALSE(AppendLongName(bbs.s().dos, "Mÿ Gäme v1.2 – the long-awaited sequel.zip", offset));
    Refer(1, offset);
    Refer(3, offset + 5000);
  }
  // Gives record n a block that refers to the offset in the names file.
  void Refer(int n, std::uint32_t offset) {
    MasterRecord master = MasterOnDisk(n);
    RecordExtension block;
    block.longName = offset;
    WriteExtension(master, block);
    ASSERT_FALSE(WriteMaster(bbs.s().db, n, master));
  }
};

TEST_F(LongNameFormTest, TheLongNameSitsInTheBottomFrameAndNothingMoves) {
  EXPECT_TRUE(Run({}));
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 6, 4, 72),
            "Name:MYGAMEV1.ZIP                 Avai:+                 Size:      1234");
  EXPECT_EQ(RowText(p, 7, 4, 50), "Desc:" + std::string("My game") + std::string(38, ' '));
  EXPECT_EQ(RowText(p, 18, 2, 59), "╚╡ Long name: Mÿ Gäme v1.2 ? the long-awaited sequel.zip ╞═");
  EXPECT_EQ(RowText(p, 18, 76, 2), "═╝");
  EXPECT_EQ(AttrAt(p, 18, 4), kW1Normal);
  EXPECT_EQ(AttrAt(p, 18, 16), kW1High);
  EXPECT_EQ(AttrAt(p, 18, 58), kW1Normal);
  EXPECT_EQ(RowText(p, 19, 2, 16), "╔╡ Active Keys ╞");
}

TEST_F(LongNameFormTest, RecordsWithoutALongNameShowThePlainFrame) {
  EXPECT_TRUE(Run({kDown, kDown}));
  ASSERT_GE(Waits().size(), 3u);
  std::string frame = "╚";
  for (int i = 0; i < 74; ++i) frame += "═";
  frame += "╝";
  const Page& plain = Waits()[1].page;
  EXPECT_EQ(RowText(plain, 6, 9, 12), "PLAIN.ZIP   ");
  EXPECT_EQ(RowText(plain, 18, 2, 76), frame);
  const Page& broken = Waits()[2].page;
  EXPECT_EQ(RowText(broken, 6, 9, 12), "BROKEN.ZIP  ");
  EXPECT_EQ(RowText(broken, 18, 2, 76), frame);
}

}  // namespace
