// The review of long-named files in a directory pass: the proposed DOS name
// and the long one on the review line, Enter renaming on disk, N for a name
// of the sysop's own (checked as a DOS name and against the names taken),
// Esc leaving the file as it is, and a name with nothing to map.
#include <gtest/gtest.h>

#include "adding/add_files.h"
#include "adding/adding_fixture.h"
#include "fsys/fsys.h"

namespace {

using namespace adding_test;

class LongNameReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    b.MakeFile("UP/ONE.ZIP", 3);
    b.bbs.WriteFile("UP/My Game v1.2.zip", "game 1.2");
    b.bbs.WriteFile("UP/My Game v1.3.zip", "game 1.3");
    b.bbs.WriteFile("UP/日本語.txt", "nothing to map");
    Keys({'d'});
    TypePath("C:\\UP");
  }
  // The waits whose review line shows the name in the name column.
  std::vector<int> Reviews(const std::string& name) { return WaitsShowing(9, 25, name); }
  AddingBbs b;
};

TEST_F(LongNameReviewTest, TheReviewProposesTheAliasShowsTheLongNameAndRenamesOnEnter) {
  Keys({key::kEsc});               // ONE.ZIP, reviewed first
  Keys({key::kEnter});             // My Game v1.2.zip as MYGAMEV1.ZIP
  Keys({key::kEsc});               // My Game v1.3.zip left
  Keys({key::kEnter, key::kEsc});  // nothing to map: Enter beeps, Esc leaves it
  const int beepsBefore = scripted::Current().beeps;
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(scripted::Current().beeps - beepsBefore, 1);

  const std::vector<int> first = Reviews("MYGAMEV1.ZIP");
  ASSERT_EQ(first.size(), 1u);
  const Page& p = scripted::Current().waits[first[0]].page;
  EXPECT_EQ(RowText(p, 9, 15, 34), "    +     MYGAMEV1.ZIP           8");
  EXPECT_EQ(RowText(p, 10, 17, 40), "Long name: My Game v1.2.zip             ");
  EXPECT_EQ(RowText(p, 22, 3, 42), "╡ Press ENTER-Add, Name, or ESC-To Skip. ╞");
  const ColorSet& w = b.s().cfg.Window1Colors;
  EXPECT_EQ(AttrAt(p, 10, 17), w.normal.fg + 16 * w.normal.bg);
  EXPECT_EQ(AttrAt(p, 10, 28), w.highlight.fg + 16 * w.highlight.bg);
  EXPECT_EQ(AttrAt(p, 22, 11), w.highlight.fg + 16 * w.highlight.bg);  // "ENTER"
  EXPECT_EQ(AttrAt(p, 22, 22), w.highlight.fg + 16 * w.highlight.bg);  // "N"
  EXPECT_EQ(AttrAt(p, 22, 23), w.normal.fg + 16 * w.normal.bg);
  // The second name shortens alike and is offered with a tail; the one
  // with nothing to map is shown without a name (its glyphs are not in
  // the code page).
  EXPECT_EQ(Reviews("MYGAME~1.ZIP").size(), 1u);
  const std::vector<int> unmapped = WaitsShowing(10, 17, "Long name: ???.txt");
  ASSERT_EQ(unmapped.size(), 2u);
  EXPECT_EQ(RowText(scripted::Current().waits[unmapped[0]].page, 9, 25, 12), std::string(12, ' '));

  ASSERT_EQ(NewNames(b.run), std::vector<std::string>{"MYGAMEV1.ZIP"});
  EXPECT_EQ(b.run.newFiles[0].longName, "My Game v1.2.zip");
  EXPECT_EQ(b.run.newFiles[0].size, 8);
  EXPECT_EQ(b.bbs.ReadFile("UP/MYGAMEV1.ZIP"), "game 1.2");
  EXPECT_FALSE(b.bbs.Exists("UP/My Game v1.2.zip"));
  EXPECT_TRUE(b.bbs.Exists("UP/My Game v1.3.zip"));
  EXPECT_TRUE(b.bbs.Exists("UP/日本語.txt"));
}

TEST_F(LongNameReviewTest, ANameOfTheSysopsOwnIsCheckedAsADosNameAndForCollisions) {
  Keys({key::kEsc, key::kEsc});  // ONE.ZIP, then My Game v1.2.zip left
  // My Game v1.3.zip: a taken name, a name that is no DOS name, then one of his own.
  Keys({'n', key::kCtrlEnd});
  Text("one.zip");
  Keys({key::kEnter});
  Keys({'N', key::kCtrlEnd});
  Text("CON.TXT");
  Keys({key::kEnter});
  Keys({'n', key::kCtrlEnd});
  Text("sequel.zip");
  Keys({key::kEnter, key::kEnter});
  Keys({key::kEsc});  // nothing to map
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_FALSE(WaitsShowing(21, 17, "That name is taken!").empty());
  EXPECT_FALSE(WaitsShowing(21, 17, "Not a DOS file name!").empty());
  EXPECT_FALSE(Reviews("SEQUEL.ZIP  ").empty());
  ASSERT_EQ(NewNames(b.run), std::vector<std::string>{"SEQUEL.ZIP"});
  EXPECT_EQ(b.run.newFiles[0].longName, "My Game v1.3.zip");
  EXPECT_EQ(b.bbs.ReadFile("UP/SEQUEL.ZIP"), "game 1.3");
  EXPECT_EQ(b.bbs.ReadFile("UP/ONE.ZIP"), "xxx");
  EXPECT_TRUE(b.bbs.Exists("UP/My Game v1.2.zip"));
}

}  // namespace

namespace {

// A directory that holds long-named files only is no empty directory.
TEST(LongNameOnlyDirectoryTest, ItsFilesAreReviewedInsteadOfNoFilesFound) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/Only Long Names.txt", "text");
  Keys({'d'});
  TypePath("C:\\UP");
  Keys({key::kEnter});
  AddFiles(b.s(), b.run);
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_FALSE(b.run.aborted);
  EXPECT_FALSE(SawText("No files found."));
  EXPECT_EQ(NewNames(b.run), std::vector<std::string>{"ONLYLONG.TXT"});
  EXPECT_EQ(b.bbs.ReadFile("UP/ONLYLONG.TXT"), "text");
}

}  // namespace
