// The record form: moving over the fields, the area choice and its two
// rewrites of FILECFG.PRO, the typed fields, the toggle and the save prompt.
#include "editor/edit_record.h"

#include <gtest/gtest.h>

#include "console/state.h"
#include "editor_fixture.h"
#include "support/screen_region.h"

namespace {

using namespace key;

// Plays key scripts through the record form and checks the screen at chosen waits and the bytes
// left in the master, index, description and FILECFG.PRO files. A script opens the form with E
// from the browser, moves between the fields numbered 1 Area, 2 Path, 3 Name, 4 Avai, 5 Size and 6
// Desc, and opens one with Enter. Changes to the record reach the disk when the save prompt is
// accepted, whereas a rewritten area description is stored at once and outlives a declined save.
// Many scripts therefore end in Q for the form, Y for the prompt and Q for the browser.
const std::vector<TestBbs::Area> kAreas = {
    {"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
    {"Utilities", "C:\\BBS\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
    {"Shareware CD", "C:\\BBS\\CD\\FILES.BBS", "E:\\CD\\", '1'},
};

class FormTest : public EditorTest {
 protected:
  void SetUp() override {
    // The three records start from area 1 with its own path, from no area, and from an area number
    // that disagrees with the path. The last one shows whether a choice is compared by path or by
    // number.
    Start(kAreas, {
                      {1, "C:\\FILES\\GAMES\\", "DOOM.ZIP", '-', 1234, {"Doom"}},
                      {0, "None", "NEW.ZIP", '+', 5, {}},
                      {2, "C:\\FILES\\GAMES\\", "ODD.ZIP", '+', 9, {}},
                  });
  }
  // wait counts from 0, the screen before the first key, while row and col count from 1.
  std::string Row(int wait, int row, int col, int len) const {
    return RowText(Waits()[wait].page, row, col, len);
  }
};

TEST(FieldMovement, TableOfArrowKeys) {
  struct Case {
    KeyCode k;
    int to[6];
  };
  // to lists the targets for fields 1 to 6. Name, Avai and Size share a row, so Right runs 3, 4, 5
  // and back to 3, and from Area, Path or Desc it enters that row at 4. Down from 3 goes to 6 and
  // Up from 6 to 3, passing over Avai and Size. A key that is no arrow keeps the field.
  const Case cases[] = {
      {kUp, {6, 1, 2, 3, 4, 3}},    {kDown, {2, 3, 6, 5, 6, 1}}, {kLeft, {5, 5, 5, 3, 4, 5}},
      {kRight, {4, 4, 4, 5, 3, 4}}, {'x', {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases)
    for (int from = 1; from <= 6; ++from)
      EXPECT_EQ(NextField(from, c.k), c.to[from - 1]) << "key " << c.k << " from " << from;
}

TEST_F(FormTest, SelectionHighlightsTheLabelAndShowsItsHelpLine) {
  EXPECT_TRUE(Run({'e', kDown, kDown, kDown, 'z'}));
  // Five keys with the form left open give six waits; wait 1 is the form as E opens it, with Area
  // selected.
  ASSERT_EQ(Waits().size(), 6u);
  ExpectRegion(Waits()[1].page, 3, 2, R"(
╔╡ Corvantile ╞═════════════════════════╡ Record          1 of          3 ╞╗
║ Area:Games                                                               ║
║ Path:C:\FILES\GAMES\                                                     ║
║ Name:DOOM.ZIP                     Avai:-                 Size:      1234 ║
║ Desc:Doom                                                                ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
║                                                                          ║
╚══════════════════════════════════════════════════════════════════════════╝
)");
  ExpectRegion(Waits()[1].page, 19, 2, R"(
╔╡ Active Keys ╞═══════════════════════════════════════════════════════════╗
║                 ◄- ↑ ↓ -► Select, ENTER-Edit, or Quit.                   ║
╚══════════════════════════════════════════════════════════════════════════╝
)");
  EXPECT_EQ(AttrAt(Waits()[1].page, 20, 20), kHelpHigh);
  EXPECT_EQ(AttrAt(Waits()[1].page, 20, 29), kHelpNormal);
  struct Seen {
    int wait, row, col;
    const char* help;
  };
  const Seen seen[] = {
      {1, 4, 4, "The file area description defined in FILECFG.PRO."},
      {2, 5, 4, "The path to this file assigned by file area."},
      {3, 6, 4, "The name of the file."},
      {4, 7, 4, "The description of this file."},  // Down from Name skips to Desc
      {5, 7, 4, "The description of this file."},  // other keys are ignored
  };
  for (const Seen& s : seen) {
    const Page& p = Waits()[s.wait].page;
    EXPECT_EQ(AttrAt(p, s.row, s.col), kW1High) << s.wait;
    EXPECT_EQ(RowText(p, 25, 1, 57), Pad(s.help, 57)) << s.wait;
    EXPECT_EQ(AttrAt(p, 25, 1), kBarNormal);
    int highlighted = 0;
    // Counts the highlighted labels of the whole form. A total of 1 proves that the label just
    // left went back to normal, which a look at the selected label alone would miss.
    for (const FormField& f : FormFields())
      highlighted += AttrAt(p, f.labelRow, f.labelColumn) == kW1High;
    EXPECT_EQ(highlighted, 1) << s.wait;
  }
  // The form drops 'z' in silence, whereas the browser beeps at a key it does not know.
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(FormTest, AreaChoiceWrapsOverNoneAndTheLastArea) {
  // From area 1, Up gives 0, shown as None, and the next Up wraps to 3; the two Downs go back over
  // 0 to 1. The path shown follows the area at each step, before anything is chosen.
  EXPECT_TRUE(Run({'e', kEnter, kUp, kUp, kDown, kDown, kEsc}));
  ASSERT_EQ(Waits().size(), 8u);
  ExpectRegion(Waits()[2].page, 19, 2, R"(
╔╡ Active Keys ╞═══════════════════════════════════════════════════════════╗
║       ↑-Prev, ↓-Next, ENTER-Select, or Edit the area description.        ║
╚══════════════════════════════════════════════════════════════════════════╝
)");
  const char* shown[][2] = {
      {"Games", "C:\\FILES\\GAMES\\"}, {"None", "None"},
      {"Shareware CD", "E:\\CD\\"},    {"None", "None"},
      {"Games", "C:\\FILES\\GAMES\\"},
  };
  // The choice is open from wait 2, after E and Enter, so entry i of shown belongs to wait 2 + i.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(2 + i, 4, 9, 64), Pad(shown[i][0], 64)) << i;
    EXPECT_EQ(Row(2 + i, 5, 9, 64), Pad(shown[i][1], 64)) << i;
    EXPECT_EQ(AttrAt(Waits()[2 + i].page, 5, 9), kW1High);
  }
  EXPECT_EQ(Beeps(), 1);  // Esc is no way out
}

TEST_F(FormTest, EnterAssignsTheChosenAreaAndSaveWritesIt) {
  const std::string masterBefore = MasterBytes();
  // Opens record 2 and starts the choice from field 2, Path, which works as it does from Area. One
  // Down then takes area 0 to 1.
  EXPECT_FALSE(Run({kDown, 'e', kDown, kEnter, kDown, kEnter, 'q', 'y', 'q'}));
  EXPECT_EQ(MasterOnDisk(2).path, Pad("C:\\FILES\\GAMES\\", 64));
  EXPECT_EQ(MasterOnDisk(2).availability, '+');
  EXPECT_EQ(IndexOnDisk(2).area, 1);
  EXPECT_EQ(IndexOnDisk(2).name, "NEW.ZIP     ");
  // Only the path bytes of record 2 changed.
  std::string expect = masterBefore;
  // A master record is 134 bytes long and its path begins at byte 1, so the path of record 2
  // starts at offset 135.
  expect.replace(134 + 1, 64, Pad("C:\\FILES\\GAMES\\", 64));
  EXPECT_EQ(MasterBytes(), expect);
  // The save prompt.
  const Page& prompt = Waits()[Waits().size() - 2].page;
  EXPECT_EQ(RowText(prompt, 13, 18, 48), "CHANGE(S) MADE - Do you want to save them (Y/n)?");
  EXPECT_EQ(AttrAt(prompt, 13, 18), kW2High);
  EXPECT_EQ(AttrAt(prompt, 13, 32), kW2Normal);
  EXPECT_EQ(AttrAt(prompt, 13, 61), kW2High);
}

TEST_F(FormTest, ChoosingACdRomAreaSetsTheAvailability) {
  // Two Ups from area 1 pass None and reach area 3, which ends in '1' in kAreas. Choosing it turns
  // '-' into '@' along with the new path.
  EXPECT_FALSE(Run({'e', kEnter, kUp, kUp, kEnter, 'q', 'y', 'q'}));
  EXPECT_EQ(MasterOnDisk(1).availability, '@');
  EXPECT_EQ(MasterOnDisk(1).path, Pad("E:\\CD\\", 64));
  EXPECT_EQ(IndexOnDisk(1).area, 3);
}

TEST_F(FormTest, AnotherAreaLeavesTheAvailability) {
  // Area 2 ends in '0' in kAreas, so '-' survives while the area number changes.
  EXPECT_FALSE(Run({'e', kEnter, kDown, kEnter, 'q', 'y', 'q'}));
  EXPECT_EQ(MasterOnDisk(1).availability, '-');
  EXPECT_EQ(IndexOnDisk(1).area, 2);
}

TEST_F(FormTest, AnAreaWithTheRecordsPathChangesNothing) {
  const std::string masterBefore = MasterBytes(), indexBefore = IndexBytes();
  // Record 3 carries area 2 but the path of area 1; choosing area 1 keeps both.
  EXPECT_FALSE(Run({kDown, kDown, 'e', kEnter, kUp, kEnter, 'q', 'q'}));
  // The path decides: it equals the one in the record, so the choice counts as no change and the
  // two 'q' keys meet no prompt.
  EXPECT_FALSE(bbs.s().editor.changesMade);
  EXPECT_EQ(MasterBytes(), masterBefore);
  EXPECT_EQ(IndexBytes(), indexBefore);
  for (const auto& w : Waits()) EXPECT_NE(RowText(w.page, 13, 18, 14), "CHANGE(S) MADE");
}

TEST_F(FormTest, RewritingNoneIsRefused) {
  const std::string areasBefore = AreaBytes();
  // E beeps on area 0 and the choice stays open until Enter. Taking None again is no change for
  // this record, so the script needs no 'y'.
  EXPECT_FALSE(Run({kDown, 'e', kEnter, 'E', 'e', kEnter, kDown, kEnter, 'e', kEnter, 'q', 'q'}));
  EXPECT_EQ(Beeps(), 3);  // E and e on area 0 in field 1, e in field 2
  EXPECT_EQ(AreaBytes(), areasBefore);
}

TEST_F(FormTest, DescriptionRewriteStaysWhenTheSaveIsDeclined) {
  const std::string areasBefore = AreaBytes(), masterBefore = MasterBytes();
  const std::string indexBefore = IndexBytes(), descriptionBefore = DescriptionBytes();
  // E inside the choice opens the area description for typing, and Ctrl+End makes sure the field
  // is empty before the new text.
  scripted::PushKeys({'e', kEnter, 'e', kCtrlEnd});
  scripted::PushText("New Games");
  // Then a change of the availability, so that Q asks, and a declined save.
  EXPECT_FALSE(Run({kEnter, kRight, kEnter, ' ', kEnter, 'q', 'n', 'q'}));
  const Page& editing = Waits()[4].page;  // after Ctrl+End
  EXPECT_EQ(RowText(editing, 18, 2, 22), "╔╡ Editing Commands ╞═");
  EXPECT_EQ(RowText(editing, 4, 9, 8), "        ");
  EXPECT_EQ(AttrAt(editing, 4, 9), kW1Exchanged);  // exchanged highlight pair: 1 on 15
  std::string expect = areasBefore;
  // The first 80 bytes belong to area 1: 64 for the padded description, one zero byte and 15
  // blanks. The rest is taken from the file before the run, so the other areas must be untouched.
  expect.replace(0, 80, Pad("New Games", 64) + std::string(1, '\0') + std::string(15, ' '));
  EXPECT_EQ(AreaBytes(), expect);
  // The declined save leaves the three record files as they were, although FILECFG.PRO already
  // holds the new text.
  EXPECT_EQ(MasterBytes(), masterBefore);
  EXPECT_EQ(IndexBytes(), indexBefore);
  EXPECT_EQ(DescriptionBytes(), descriptionBefore);
  // The browser shows the new description at once, and the old availability.
  EXPECT_EQ(RowText(LastSeen(), 6, 43, 1), "-");
  EXPECT_EQ(RowText(LastSeen(), 4, 9, 64), Pad("New Games", 64));
}

TEST_F(FormTest, EmptyDescriptionRewriteStoresNothing) {
  const std::string areasBefore = AreaBytes();
  // Esc ends the field with no text, which must not replace the old description. The two 'q' keys
  // then leave the form and the browser without a prompt.
  EXPECT_FALSE(Run({'e', kEnter, 'e', kEsc, 'q', 'q'}));
  EXPECT_EQ(AreaBytes(), areasBefore);
}

TEST_F(FormTest, RenamingWritesBothNames) {
  // Two Downs reach field 3, and Ctrl+End clears it so that no tail of the old name can remain.
  scripted::PushKeys({'e', kDown, kDown, kEnter, kCtrlEnd});
  scripted::PushText("GAME.ZIP");
  EXPECT_FALSE(Run({kEnter, 'q', 'y', 'q'}));
  EXPECT_EQ(MasterOnDisk(1).name, "GAME.ZIP    ");
  // The name is stored in the master record and again in the index entry; a rename that missed one
  // would leave the two in disagreement.
  EXPECT_EQ(IndexOnDisk(1).name, "GAME.ZIP    ");
  EXPECT_EQ(IndexOnDisk(1).area, 1);
}

// A renamed record keeps its block: the date it was added and its long name
// stay; the hashes, which belong to the file of the old name, go.
TEST_F(FormTest, RenamingKeepsTheBlockWithoutItsHashes) {
  // The block is put into a copy read from disk, and the copy is written back before the form
  // opens, so the rename meets a record that already has one.
  MasterRecord before = MasterOnDisk(1);
  RecordExtension block;
  block.added = DateTime{2026, 12, 1, 10, 30, 0};
  block.crc32 = 0x12345678u;
  block.sha256 = std::array<std::uint8_t, 32>{1, 2, 3};
  block.longName = 77;
  WriteExtension(before, block);
  ASSERT_FALSE(WriteMaster(bbs.s().db, 1, before));
  scripted::PushKeys({'e', kDown, kDown, kEnter, kCtrlEnd});
  scripted::PushText("GAME.ZIP");
  EXPECT_FALSE(Run({kEnter, 'q', 'y', 'q'}));
  const MasterRecord after = MasterOnDisk(1);
  ASSERT_EQ(after.name, "GAME.ZIP    ");
  const std::optional<RecordExtension> kept = ReadExtension(after);
  // ReadExtension gives an empty optional when it finds no block, so the test must stop here
  // before kept is dereferenced.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->added, block.added);
  EXPECT_EQ(kept->longName, block.longName);
  EXPECT_FALSE(kept->crc32);
  EXPECT_FALSE(kept->sha256);
}

// The Name field takes only what a DOS file name is made of: a blank or a
// wildcard beeps and is not typed; a name the rule refuses as a whole (too
// long before its dot) beeps on Enter and stays in the field.
TEST_F(FormTest, TheNameFieldTakesOnlyADosName) {
  scripted::PushKeys({'e', kDown, kDown, kEnter, kCtrlEnd});
  scripted::PushText("my file*?.zx");
  // The first Enter accepts myfile.zx, what is left after the three refused keys. The second opens
  // the field again for the next name.
  scripted::PushKeys({kEnter, kEnter, kCtrlEnd});
  // The twelve characters fit the field, but nine stand before the dot where a DOS name has at
  // most eight, so the refusal comes with Enter and not while typing.
  scripted::PushText("ABCDEFGHI.DO");
  scripted::PushKeys({kEnter});
  // Pushed keys are played by Run, so this count is taken before any of them acts.
  const int beepsBefore = Beeps();
  // Esc leaves the field, drops the refused text and falls back to myfile.zx.
  EXPECT_FALSE(Run({kEsc, 'q', 'y', 'q'}));
  EXPECT_EQ(Beeps() - beepsBefore, 3 + 1 + 1);  // three keys, the long name, the save prompt
  EXPECT_EQ(MasterOnDisk(1).name, "myfile.zx   ");
  EXPECT_EQ(IndexOnDisk(1).name, "myfile.zx   ");
}

TEST_F(FormTest, TheNameFieldTakesEveryDosNameCharacter) {
  scripted::PushKeys({'e', kDown, kDown, kEnter, kCtrlEnd});
  // Uses the full eight characters, dot and three, with an ampersand and a digit among them.
  scripted::PushText("ASM&DOS1.DOC");
  EXPECT_FALSE(Run({kEnter, 'q', 'y', 'q'}));
  EXPECT_EQ(MasterOnDisk(1).name, "ASM&DOS1.DOC");
  EXPECT_EQ(Beeps(), 1);  // the save prompt's own
}

TEST_F(FormTest, AvailabilityToggleCyclesAndEscBeeps) {
  // Right from field 1 reaches field 4. The two blanks take '-' to '@' and then to '+'; Esc leaves
  // the toggle open, so Enter is still needed to take '+'.
  EXPECT_FALSE(Run({'e', kRight, kEnter, ' ', ' ', kEsc, kEnter, 'q', 'y', 'q'}));
  ExpectRegion(Waits()[3].page, 19, 2, R"(
╔╡ Active Keys ╞═══════════════════════════════════════════════════════════╗
║                    SPACEBAR-Toggle, ENTER-Select.                        ║
╚══════════════════════════════════════════════════════════════════════════╝
)");
  EXPECT_EQ(Row(3, 6, 43, 1), "-");
  EXPECT_EQ(Row(4, 6, 43, 1), "@");
  EXPECT_EQ(Row(5, 6, 43, 1), "+");
  EXPECT_EQ(AttrAt(Waits()[5].page, 6, 43), kW1High);
  EXPECT_EQ(MasterOnDisk(1).availability, '+');
  EXPECT_EQ(Beeps(), 2);  // Esc, and the save prompt's own beep
}

// stored is what the record must hold afterwards. A size has to fit a signed 32-bit number, so
// 2147483647 is accepted, while one more is refused and the old 1234 stays.
struct SizeCase {
  const char* typed;
  std::int32_t stored;
  int beeps;  // beyond the save prompt's
};

TEST_F(FormTest, SizeRules) {
  const SizeCase cases[] = {
      {"007", 7, 0},
      {"", 1234, 0},  // a cleared field keeps the old size
      {"2147483647", 2147483647, 0},
      {"2147483648", 1234, 1},  // too large for the record
      {"99999999999", 1234, 1},
  };
  for (const SizeCase& c : cases) {
    // Brings back the old name and the size 1234, which an earlier case may have changed.
    SetUp();
    scripted::Reset();
    // Name is renamed too, so that every case ends with an accepted save.
    scripted::PushKeys({'e', kDown, kDown, kEnter, kEnd});
    scripted::PushText("X");
    // Enter closes Name, two Rights go over field 4 to field 5, and Ctrl+End clears the old size,
    // so the empty case reaches Enter with no digit at all.
    scripted::PushKeys({kEnter, kRight, kRight, kEnter, kCtrlEnd});
    scripted::PushText(c.typed);
    EXPECT_FALSE(Run({kEnter, 'q', 'y', 'q'})) << c.typed;
    EXPECT_EQ(MasterOnDisk(1).size, c.stored) << c.typed;
    EXPECT_EQ(Beeps(), c.beeps + 1) << c.typed;
    // Third from the end is the form after the size was entered, before the prompt; a refused size
    // must already be replaced by the old one there.
    const Page& afterSize = Waits()[Waits().size() - 3].page;
    std::string digits = std::to_string(c.stored);
    // The size is right-aligned in ten columns: 7 gets nine blanks, 2147483647 none. The
    // subtraction is unsigned, so this works for at most ten characters.
    EXPECT_EQ(RowText(afterSize, 6, 66, 10), std::string(10 - digits.size(), ' ') + digits)
        << c.typed;
  }
}

// Keys typed into the size field as it opens (the old size right-aligned,
// the cursor on position 1): the first group of digits is the new size.
TEST_F(FormTest, SizeTypedOverTheOldSize) {
  struct Case {
    std::int32_t old;
    std::vector<KeyCode> typed;
    std::int32_t stored;
    // Tells whether the form must ask to save, and so whether the script needs a 'y'.
    bool changed;
  };
  // Typing overwrites from position 1, so 5000 over a right-aligned 211 leaves two groups of
  // digits. With Ins the 9 pushes the rest right and the last 1 falls off. In the last row six
  // Rights reach position 7, the 1 of 1234, which the 9 replaces.
  const Case cases[] = {
      {211, Keys("5000"), 5000, true},  // "5000   211"
      {211, Keys("7"), 7, true},        // "7      211"
      {1234, {kEnd, '5'}, 1235, true},  // "      1235"
      {211, {kIns, '9'}, 9, true},      // "9       21"
      {-5, Keys("3"), 3, true},         // "3       -5"
      {-5, {kEnd, '7'}, -7, true},      // "        -7"
      {-5, {kEnd, kDel}, -5, false},    // "        - ": no digit
      {211, {kCtrlEnd}, 211, false},    // cleared
      {1234, {kRight, kRight, kRight, kRight, kRight, kRight, '9'}, 9234, true},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    Start(kAreas, {{1, "C:\\FILES\\GAMES\\", "DOOM.ZIP", '+', c.old, {}}});
    // Left from field 1 goes straight to field 5, Size.
    scripted::PushKeys({'e', kLeft, kEnter});
    Push(c.typed);
    scripted::PushKeys({kEnter, 'q'});
    // Without a change there is no prompt, and a 'y' would reach the browser as a stray key.
    if (c.changed) scripted::PushKeys({'y'});
    // Run adds its keys behind those already pushed, so this 'q' comes last and leaves the
    // browser.
    EXPECT_FALSE(Run({'q'})) << c.stored;
    EXPECT_EQ(MasterOnDisk(1).size, c.stored) << c.stored;
    std::string digits = std::to_string(c.stored);
    EXPECT_EQ(RowText(LastSeen(), 6, 66, 10), std::string(10 - digits.size(), ' ') + digits)
        << c.stored;
  }
}

TEST_F(FormTest, SizeFieldStartsWithTheRightAlignedSize) {
  // The script stops with the field open, so the last snapshot shows it before any typing.
  EXPECT_TRUE(Run({'e', kLeft, kEnter}));
  EXPECT_EQ(RowText(LastSeen(), 6, 66, 10), "      1234");
  EXPECT_EQ(AttrAt(LastSeen(), 6, 66), kW1Exchanged);
  // Opening the field puts the editing commands in place of the key window, as the area
  // description does.
  EXPECT_EQ(RowText(LastSeen(), 18, 3, 20), "╡ Editing Commands ╞");
}

}  // namespace
