// The general configuration editor through the scripted device.
#include "config/general_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config_fixture.h"

namespace {

using namespace cfgtest;

// The strings stand in item order: kItems[0] is item 1, shown on row 5 of the window, and
// kItems[10] is item 11 on row 15. The last string has to be exactly 48 characters long, because
// the drawing test compares it unpadded with 48 columns of the page.
const std::vector<std::string> kItems = {"Jane Sysop",
                                         "Demo Board",
                                         "ProBoard",
                                         "ALLFILES.TXT",
                                         "ONLINE.TXT",
                                         "OFFLINE.TXT",
                                         "C:\\BBS\\",
                                         "C:\\BBS\\FREQ.TXT",
                                         "Requestable.",
                                         "Not requestable.",
                                         " 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0"};

// SetUp puts a complete configuration on disk but does not call the editor. A test that needs
// another starting state therefore changes or removes the file after SetUp and before Run.
class GeneralEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteFile("CORV/CORVANTI.CNF", ShortConfig(kItems));
    bbs.WriteAreas({{"Area", "C:\\L\\FILES.BBS", "C:\\F\\", '0'}});
    bbs.StartCycle();
  }
  // True means the scripted keys were used up while the editor was still waiting for one; false
  // means the editor returned by itself. A script that ends by leaving the editor therefore
  // expects false.
  bool Run() {
    return RunUntilKeysRunOut([&] { GeneralConfigEditor(bbs.s()); });
  }
  std::string Config() { return bbs.ReadFile("CORV/CORVANTI.CNF"); }
  // The item whose label is highlighted (its last column, 17, in attribute 0x07).
  static int CurrentItem(const Page& p) {
    // The result is 0 when no item is highlighted and -1 when more than one is: a second match
    // sets -1, and later matches keep it there. Expecting a definite item number thus also proves
    // that no other item is highlighted.
    int found = 0;
    for (int item = 1; item <= 11; ++item)
      if (AttrAt(p, item + 4, 17) == kHighlight) found = found == 0 ? item : -1;
    return found;
  }
  TestBbs bbs;
};

TEST_F(GeneralEditorTest, WindowLabelsItemsAndKeys) {
  scripted::PushKeys({});
  ASSERT_TRUE(Run());
  const Page& p = LastSeen();
  EXPECT_EQ(
      RowText(p, 3, 2, 76), "╔╡ Corvantile Configuration ╞" + [] {
        // The bar glyph takes several bytes in UTF-8, so the count-and-character constructor of
        // std::string cannot repeat it. Corner and title fill 29 columns, the bars 46 and the
        // right corner one, which makes the 76 compared.
        std::string s;
        for (int i = 0; i < 46; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(RowText(p, 5, 3, 16), "    SysOp Name:J");
  EXPECT_EQ(RowText(p, 14, 3, 16), " No-F'Req Desc:N");
  EXPECT_EQ(RowText(p, 15, 5, 13), "Color Set-Up:");
  EXPECT_EQ(RowText(p, 5, 18, 58), PadRight("Jane Sysop", 58));
  EXPECT_EQ(RowText(p, 15, 18, 48), kItems[10]);
  EXPECT_EQ(AttrAt(p, 6, 7), kNormal);      // a label in the normal pair
  EXPECT_EQ(AttrAt(p, 6, 18), kHighlight);  // an item in the highlight pair
  EXPECT_EQ(AttrAt(p, 6, 75), kHighlight);  // 58 columns of it
  EXPECT_EQ(AttrAt(p, 6, 76), kNormal);
  EXPECT_EQ(CurrentItem(p), 1);
  EXPECT_EQ(RowText(p, 21, 15, 52), "↑-Scroll Up, ↓-Scroll Dn, ENTER-Edit Item, ESC-Quit.");
  EXPECT_EQ(RowText(p, 20, 3, 15), "╡ Active Keys ╞");
  EXPECT_EQ(AttrAt(p, 21, 15), kHighlight);
  EXPECT_EQ(AttrAt(p, 21, 16), kNormal);
  EXPECT_EQ(RowText(p, 25, 1, 56), PadRight("The name of the BBS's Sysop.", 56));
  EXPECT_EQ(bbs.s().con.shownPage, 2);
}

TEST_F(GeneralEditorTest, UpAndDownWrapAndTheHelpLineFollows) {
  scripted::PushKeys({key::kUp, key::kDown, key::kDown, key::kUp, key::kUp, 'x'});
  ASSERT_TRUE(Run());
  std::vector<int> seen;
  for (const auto& w : scripted::Current().waits) seen.push_back(CurrentItem(w.page));
  // There is one wait more than there are keys, because the first page is recorded before any key
  // is read. From item 1, Up wraps to 11, Down wraps back to 1, then come 2, 1 and 11; 'x' leaves
  // item 11 current and causes the single beep.
  EXPECT_EQ(seen, (std::vector<int>{1, 11, 1, 2, 1, 11, 11}));
  EXPECT_EQ(RowText(LastSeen(), 25, 1, 56), PadRight("Set/Change color configuration.", 56));
  EXPECT_EQ(scripted::Current().beeps, 1);
}

TEST_F(GeneralEditorTest, EditingGivesTheEditedWidthAndSavesOnLeaving) {
  scripted::PushKeys({key::kEnter, key::kCtrlEnd});
  scripted::PushText("Joe Bloggs");
  scripted::PushKeys({key::kEnter});
  ASSERT_TRUE(Run());
  const auto& waits = scripted::Current().waits;
  // The first wait inside the field: 20 reversed columns on page 3 above the editing help.
  const Page& field = waits[1].page;
  EXPECT_EQ(AttrAt(field, 5, 18), kNormal);
  EXPECT_EQ(AttrAt(field, 5, 37), kNormal);
  EXPECT_EQ(AttrAt(field, 5, 38), kHighlight);
  EXPECT_EQ(RowText(field, 18, 3, 20), "╡ Editing Commands ╞");
  // After the edit the next item is current and the new text is shown.
  EXPECT_EQ(CurrentItem(LastSeen()), 2);
  EXPECT_EQ(RowText(LastSeen(), 5, 18, 12), "Joe Bloggs  ");
  EXPECT_EQ(Config(), ShortConfig(kItems));  // nothing written before Esc

  // The same edit, then Esc: the file is rewritten whole.
  scripted::PushKeys({key::kEnter, key::kCtrlEnd});
  scripted::PushText("Joe Bloggs");
  scripted::PushKeys({key::kEnter, key::kEsc});
  ASSERT_FALSE(Run());
  std::string saved = Config();
  // 726 bytes are eleven lines of 66: 64 characters of padded text and two bytes of line end.
  ASSERT_EQ(saved.size(), 726u);
  std::vector<std::string> lines = Lines(saved);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], PadRight("Joe Bloggs", 64));
  for (int i = 1; i < 11; ++i) EXPECT_EQ(lines[i], PadRight(kItems[i], 64)) << i;
}

TEST_F(GeneralEditorTest, LongerStoredTextIsOfferedWhole) {
  std::vector<std::string> items = kItems;
  items[0] = "A sysop name of thirty chars..";
  bbs.WriteFile("CORV/CORVANTI.CNF", ShortConfig(items));
  scripted::PushKeys({key::kEnter});
  ASSERT_TRUE(Run());
  const Page& field = LastSeen();
  EXPECT_EQ(RowText(field, 5, 18, 30), items[0]);
  // Thirty characters from column 18 end at column 47, so the field is wider here than the 20
  // columns offered for the ten-character name.
  EXPECT_EQ(AttrAt(field, 5, 47), kNormal);
  EXPECT_EQ(AttrAt(field, 5, 48), kHighlight);
}

TEST_F(GeneralEditorTest, EscOrAnEmptiedFieldChangesNothingAndNothingIsWritten) {
  scripted::PushKeys({key::kEnter, 'Z', key::kEsc,              // item 1: Esc in the field
                      key::kEnter, key::kCtrlEnd, key::kEnter,  // item 2: emptied
                      key::kUp, key::kUp, key::kEsc});
  EXPECT_FALSE(Run());
  EXPECT_EQ(Config(), ShortConfig(kItems));
  // cfg.item counts from 1, so item[1] belongs to kItems[0]. Memory is checked as well as the
  // file, since a value lost there would not show on disk until a later save.
  EXPECT_EQ(bbs.s().cfg.item[1], "Jane Sysop");
  EXPECT_EQ(bbs.s().cfg.item[2], "Demo Board");
}

TEST_F(GeneralEditorTest, FirstRunWarnsAboutBlankItemsAndSavesWhatWasFilled) {
  std::filesystem::remove(bbs.Host("CORV/CORVANTI.CNF"));
  scripted::PushKeys({key::kDown, key::kDown, key::kEnter});
  scripted::PushText("ProBoard");
  // Enter accepts item 3 and makes item 4 current, Esc brings up the warning, the blank goes back
  // to the items, the next Esc warns again and the last one leaves.
  scripted::PushKeys({key::kEnter, key::kEsc, ' ', key::kEsc, key::kEsc});
  EXPECT_FALSE(Run());
  const auto& waits = scripted::Current().waits;
  int warning = FindWait("No items in the configuration should be left    ", 11, 18);
  ASSERT_GE(warning, 0);
  const Page& w = waits[warning].page;
  EXPECT_EQ(RowText(w, 12, 18, 48), "blank.  Refer to the documentation for further  ");
  EXPECT_EQ(RowText(w, 13, 18, 48), "assistance on configuring Corvanti.             ");
  EXPECT_EQ(RowText(w, 15, 20, 46), "Hit any key to go back or ESC to exit anyway. ");
  // The prompt starts at column 20 and has 26 characters before "ESC", so the highlighted key name
  // begins at column 46.
  EXPECT_EQ(AttrAt(w, 15, 46), kHighlight);
  EXPECT_EQ(AttrAt(w, 15, 45), kNormal);
  // Any key went back to the item loop with item 4 still current.
  EXPECT_EQ(CurrentItem(waits[warning + 1].page), 4);
  EXPECT_EQ(FindWait("No items in the configuration should be left    ", 11, 18, warning + 2),
            warning + 2);
  std::vector<std::string> lines = Lines(Config());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[2], PadRight("ProBoard", 64));
  // Blank items do not prevent the save. Each is written as a line of 64 blanks, which keeps every
  // item on the line of its own number.
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(lines[i], std::string(64, ' ')) << i;
}

TEST_F(GeneralEditorTest, FirstRunLeftWithoutChangesWritesNothing) {
  std::filesystem::remove(bbs.Host("CORV/CORVANTI.CNF"));
  // The first Esc meets the warning about blank items and the second leaves anyway.
  scripted::PushKeys({key::kEsc, key::kEsc});
  EXPECT_FALSE(Run());
  EXPECT_FALSE(bbs.Exists("CORV/CORVANTI.CNF"));
  for (int item = 1; item <= 11; ++item) EXPECT_EQ(bbs.s().cfg.item[item], "") << item;
}

TEST_F(GeneralEditorTest, AFileThatCannotBeWrittenOffersToGoBackOrLeaveUnsaved) {
  // A directory in the file's place makes the final rename fail.
  std::filesystem::remove(bbs.Host("CORV/CORVANTI.CNF"));
  bbs.MakeDir("CORV/CORVANTI.CNF/X");
  scripted::PushKeys({key::kEnter});
  scripted::PushText("Joe");
  // Enter accepts "Joe", Esc raises the warning about blank items and the next Esc insists, which
  // leads to the failed save. The blank returns to the item loop, two more Escs repeat warning and
  // failure, and the last Esc leaves unsaved.
  scripted::PushKeys({key::kEnter, key::kEsc, key::kEsc, ' ', key::kEsc, key::kEsc, key::kEsc});
  EXPECT_FALSE(Run());
  int failure = FindWait("CORVANTI.CNF could not be written:              ", 11, 18);
  ASSERT_GE(failure, 0);
  const Page& w = scripted::Current().waits[failure].page;
  EXPECT_EQ(RowText(w, 13, 18, 48), "The file on disk is unchanged.                  ");
  EXPECT_EQ(RowText(w, 15, 20, 46), "Hit any key to go back or ESC to exit unsaved.");
  // Going back and trying again shows the same failure once more.
  EXPECT_GE(FindWait("CORVANTI.CNF could not be written:              ", 11, 18, failure + 1),
            failure + 2);
  // The failed save must leave whatever holds the file's name in place, as the message on the
  // screen promises.
  EXPECT_TRUE(std::filesystem::is_directory(bbs.Host("CORV/CORVANTI.CNF")));
}

}  // namespace
