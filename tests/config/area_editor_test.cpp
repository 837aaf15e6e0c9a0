// The file area configuration editor through the scripted device.
#include "config/area_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config_fixture.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

using namespace cfgtest;

// On disk these make three 266-byte records, 798 bytes in all. Tests often edit Games because it
// has a neighbour on each side, so a write at the wrong offset would show up in Utilities or
// Documents.
const std::vector<TestBbs::Area> kThreeAreas = {
    {"Utilities", "C:\\FILES\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
    {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
    {"Documents", "C:\\CDROM\\FILES.BBS", "C:\\CDROM\\", '1'},
};

// Keys that leave one prompt as it was: Esc.
constexpr KeyCode kKeep = key::kEsc;

// A test calls Start, scripts its keys and then calls Run. It judges the outcome twice: from the
// pages recorded at each key wait, and from the bytes left in the area file.
class AreaEditorTest : public ::testing::Test {
 protected:
  // The snapshot comes last, so it holds the file exactly as the editor is about to find it.
  void Start(const std::vector<TestBbs::Area>& areas) {
    bbs.WriteConfig({"Jane", "Board", "ProBoard"});
    bbs.WriteAreas(areas);
    bbs.StartCycle();
    before = AreaFile();
  }
  // True means the editor was still waiting for a key when the script ended. False means EditAreas
  // returned by itself, so a script that ends by quitting expects false.
  bool Run() {
    return RunUntilKeysRunOut([&] { EditAreas(bbs.s()); });
  }
  std::string AreaFile() { return bbs.ReadFile("BBS/FILECFG.PRO"); }
  // Areas count from 1, so area 2 is bytes 266 to 531. Asking for a record that starts beyond the
  // end of the file makes substr throw.
  std::string Record(int n) { return AreaFile().substr(266 * (n - 1), 266); }
  // The text of an 80-byte field up to its NUL.
  static std::string Field(const std::string& record, int offset) {
    // Without a NUL, find gives npos and the whole 80 bytes come back. Padding after the NUL is
    // ignored here, so tests that care about it compare the raw bytes.
    std::string f = record.substr(offset, 80);
    return f.substr(0, f.find('\0'));
  }
  // Gives "current/total" with both numbers still right-aligned in three columns, as in "  4/  4".
  static std::string Numbers(const Page& p) {
    return RowText(p, 5, 14, 3) + "/" + RowText(p, 5, 21, 3);
  }
  static std::string Description(const Page& p) { return TrimRight(RowText(p, 7, 9, 64)); }
  TestBbs bbs;
  std::string before;
};

TEST_F(AreaEditorTest, TheScreen) {
  Start(kThreeAreas);
  // Two Downs from area 1 reach area 3, the one whose CD-ROM flag shows Y.
  scripted::PushKeys({key::kDown, key::kDown});
  ASSERT_TRUE(Run());
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 3, 3, 29), "╡ FILECFG.PRO Configuration ╞");
  EXPECT_EQ(RowText(p, 5, 4, 27), "File Area   3 of   3 Areas.");
  EXPECT_EQ(RowText(p, 7, 4, 20), "Area:Documents      ");
  EXPECT_EQ(RowText(p, 8, 4, 23), "List:C:\\CDROM\\FILES.BBS");
  EXPECT_EQ(RowText(p, 9, 4, 14), "File:C:\\CDROM\\");
  EXPECT_EQ(RowText(p, 10, 4, 6), "  CD:Y");
  EXPECT_EQ(AttrAt(p, 5, 14), kHighlight);
  EXPECT_EQ(AttrAt(p, 7, 4), kNormal);
  EXPECT_EQ(AttrAt(p, 7, 72), kHighlight);  // 64 columns of description
  EXPECT_EQ(AttrAt(p, 7, 73), kNormal);
  EXPECT_EQ(RowText(p, 16, 9, 61), "↑-Prev Rec, ↓-Next Rec, Add Record, ENTER-Edit Rec, ESC-Quit.");
  EXPECT_EQ(AttrAt(p, 16, 33), kHighlight);  // the A of Add
  EXPECT_EQ(AttrAt(p, 16, 34), kNormal);
  // The bottom line stays blank while areas are being browsed; help text appears there once a
  // prompt is open.
  EXPECT_EQ(RowText(p, 25, 1, 56), std::string(56, ' '));
  EXPECT_EQ(bbs.s().con.shownPage, 2);
}

TEST_F(AreaEditorTest, UpAndDownWrapThroughThreeAreas) {
  Start(kThreeAreas);
  scripted::PushKeys({key::kUp, key::kDown, key::kDown, key::kDown, key::kDown, 'x'});
  ASSERT_TRUE(Run());
  std::vector<std::string> seen;
  // A page is recorded at each wait, including the one before the first key and the one that finds
  // no key left. Six keys therefore give seven descriptions, and the last two match because 'x'
  // changes nothing.
  for (const auto& w : scripted::Current().waits) seen.push_back(Description(w.page));
  EXPECT_EQ(seen, (std::vector<std::string>{"Utilities", "Documents", "Utilities", "Games",
                                            "Documents", "Utilities", "Utilities"}));
  EXPECT_EQ(scripted::Current().beeps, 0);
  EXPECT_EQ(AreaFile(), before);
}

TEST_F(AreaEditorTest, EscAtAllFourPromptsWritesNothing) {
  Start(kThreeAreas);
  // The second prompt is emptied with Ctrl-End and accepted with Enter instead of Esc, so this
  // also checks that an emptied list path leaves the stored one alone.
  scripted::PushKeys(
      {key::kDown, key::kEnter, kKeep, key::kCtrlEnd, key::kEnter, kKeep, kKeep, key::kEsc});
  ASSERT_FALSE(Run());
  EXPECT_EQ(AreaFile(), before);
}

TEST_F(AreaEditorTest, EachPromptShowsItsHelpLineAndField) {
  Start(kThreeAreas);
  // Three Escs for four prompts stop the script while the CD-ROM question is still open. waits[0]
  // is the browsing view and waits[1] to waits[4] are the prompts in order.
  scripted::PushKeys({key::kEnter, kKeep, kKeep, kKeep});
  ASSERT_TRUE(Run());
  const auto& waits = scripted::Current().waits;
  ASSERT_EQ(waits.size(), 5u);
  const char* help[] = {
      " This file areas description.", " The path & name of files list file for this area.",
      " Path where the actual files for this area are found.", " This area is a CD-ROM area?"};
  for (int i = 0; i < 4; ++i) {
    const Page& p = waits[i + 1].page;
    EXPECT_EQ(TrimRight(RowText(p, 25, 1, 56)), help[i]) << i;
    // Column 9 is highlighted while browsing, so the normal colour there shows that this row's
    // prompt is open.
    EXPECT_EQ(AttrAt(p, 7 + i, 9), kNormal) << i;  // the field in reversed colours
    EXPECT_EQ(RowText(p, 18, 3, 20), "╡ Editing Commands ╞");
  }
  EXPECT_EQ(AttrAt(waits[4].page, 10, 10), kNormal);  // the flag's field is one column
  EXPECT_EQ(AttrAt(waits[1].page, 7, 72), kNormal);
}

TEST_F(AreaEditorTest, StorageRulesOfTheFourItems) {
  Start(kThreeAreas);
  // Ctrl-End clears the offered text first; otherwise the typed text would be mixed with what was
  // already in the field.
  scripted::PushKeys({key::kDown, key::kEnter, key::kCtrlEnd});
  scripted::PushText("Games & More");
  scripted::PushKeys({key::kEnter, key::kCtrlEnd});
  scripted::PushText("c:\\lists\\games.bbs");
  scripted::PushKeys({key::kEnter, key::kCtrlEnd});
  scripted::PushText("c:\\files\\games");
  scripted::PushKeys({key::kEnter, 'y', key::kEnter, key::kEsc});
  ASSERT_FALSE(Run());
  std::string r = Record(2);
  // The text, one NUL and blanks fill the field: 12 + 1 + 67 = 80. The description keeps its case,
  // while the two paths below are stored in capitals.
  EXPECT_EQ(r.substr(0, 80), "Games & More" + std::string(1, '\0') + std::string(67, ' '));
  EXPECT_EQ(Field(r, 80), "C:\\LISTS\\GAMES.BBS");
  // The files path was typed without a final backslash and gains one, which makes 15 characters:
  // 15 + 1 + 64 = 80.
  EXPECT_EQ(r.substr(160, 80), "C:\\FILES\\GAMES\\" + std::string(1, '\0') + std::string(64, ' '));
  EXPECT_EQ(r[246], '1');
  // Bytes the program does not use, and the other records, are untouched.
  EXPECT_EQ(r.substr(240, 6), before.substr(266 + 240, 6));
  // The flag is the single byte at 246, so the tail runs from 247 to 265, which is 19 bytes.
  EXPECT_EQ(r.substr(247), before.substr(266 + 247, 19));
  EXPECT_EQ(AreaFile().substr(0, 266), before.substr(0, 266));
  EXPECT_EQ(AreaFile().substr(532), before.substr(532));
}

// A flag byte that is neither '0' nor '1' survives Esc unchanged and is replaced only once a new
// answer is given.
TEST_F(AreaEditorTest, TheCdRomFlagAnswers) {
  struct Case {
    char stored;
    KeyCode answer;
    char expected;
  } cases[] = {{'0', 'y', '1'},   {'0', 'Y', '1'},         {'1', 'n', '0'},   {'1', 'N', '0'},
               {'1', kKeep, '1'}, {'\x05', kKeep, '\x05'}, {'\x05', 'n', '0'}};
  for (const Case& c : cases) {
    TestBbs fresh;
    fresh.WriteConfig({"Jane", "Board", "ProBoard"});
    fresh.WriteAreas({{"Games", "C:\\G\\FILES.BBS", "C:\\G\\", c.stored}});
    fresh.StartCycle();
    // The description is changed so that the record is written in every case.
    scripted::PushKeys({key::kEnter, 'X', key::kEnter, kKeep, kKeep, c.answer});
    // A typed y or n still has to be accepted with Enter, whereas Esc closes the prompt alone. An
    // extra Enter after Esc would reach the browsing view and open the record again.
    if (c.answer != kKeep) scripted::PushKeys({key::kEnter});
    scripted::PushKeys({key::kEsc});
    ASSERT_FALSE(RunUntilKeysRunOut([&] { EditAreas(fresh.s()); }));
    EXPECT_EQ(fresh.ReadFile("BBS/FILECFG.PRO")[246], c.expected) << c.stored << " " << c.answer;
  }
}

TEST_F(AreaEditorTest, AddingAfterAreaTwoCopiesItsOtherBytes) {
  Start(kThreeAreas);
  // The new record goes to the end of the file as area 4, even though area 2 was on screen. Area 2
  // only supplies the bytes from 80 on: 266 - 80 = 186.
  scripted::PushKeys({key::kDown, 'a'});
  scripted::PushText("New Area");
  scripted::PushKeys({key::kEnter, kKeep, kKeep, kKeep});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Numbers(LastSeen()), "  4/  4");
  EXPECT_EQ(Description(LastSeen()), "New Area");
  std::string added = Record(4);
  ASSERT_EQ(AreaFile().size(), 4u * 266);
  EXPECT_EQ(added.substr(0, 80), "New Area" + std::string(1, '\0') + std::string(71, ' '));
  EXPECT_EQ(added.substr(80), before.substr(266 + 80, 186));
  EXPECT_EQ(AreaFile().substr(0, 798), before);
}

TEST_F(AreaEditorTest, AnAddedAreaStartsWithAnEmptyDescription) {
  Start(kThreeAreas);
  // Esc at the description leaves it empty, but the list path entered next is enough for the
  // record to be kept and counted.
  scripted::PushKeys({'A', kKeep, key::kCtrlEnd});
  scripted::PushText("c:\\new\\files.bbs");
  scripted::PushKeys({key::kEnter, kKeep, kKeep});
  ASSERT_TRUE(Run());
  const auto& waits = scripted::Current().waits;
  EXPECT_EQ(Numbers(waits[1].page), "  4/  4");
  EXPECT_EQ(TrimRight(RowText(waits[1].page, 7, 9, 64)), "");  // the offered description
  std::string added = Record(4);
  // An empty description is stored with a NUL as its first byte, so the name of the area it was
  // copied from does not show through.
  EXPECT_EQ(added[0], '\0');
  EXPECT_EQ(Field(added, 80), "C:\\NEW\\FILES.BBS");
  EXPECT_EQ(added.substr(160), before.substr(160, 106));  // area 1 was shown before A
}

TEST_F(AreaEditorTest, AnAddedAreaWithNothingEnteredIsNotCounted) {
  Start(kThreeAreas);
  // Eight keys give nine waits: waits[2] is the first prompt of the new area, waits[6] the view
  // after the fourth Esc, and waits[8] the wrap from area 3 to area 1.
  scripted::PushKeys({key::kDown, 'A', kKeep, kKeep, kKeep, kKeep, key::kDown, key::kDown});
  ASSERT_TRUE(Run());
  const auto& waits = scripted::Current().waits;
  EXPECT_EQ(Numbers(waits[2].page), "  4/  4");  // counted while it is being entered
  EXPECT_EQ(Numbers(waits[6].page), "  2/  3");  // back on the area shown before
  EXPECT_EQ(Description(waits[6].page), "Games");
  EXPECT_EQ(Numbers(waits[8].page), "  1/  3");
  EXPECT_EQ(AreaFile(), before);
}

TEST_F(AreaEditorTest, AnEmptyFileShowsAreaOneOfNoneAndStartsTheFirstRecord) {
  Start({});
  // The first Enter starts a record that is abandoned with four Escs, the second one that gets a
  // description. waits[7] is the view between the two attempts.
  scripted::PushKeys({key::kUp, key::kDown, key::kEnter, kKeep, kKeep, kKeep, kKeep, key::kEnter});
  scripted::PushText("First");
  scripted::PushKeys({key::kEnter, kKeep, kKeep, kKeep});
  ASSERT_TRUE(Run());
  const auto& waits = scripted::Current().waits;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Numbers(waits[i].page), "  1/  0") << i;
  EXPECT_EQ(Description(waits[0].page), "");
  EXPECT_EQ(RowText(waits[0].page, 10, 9, 1), "N");
  EXPECT_EQ(Numbers(waits[7].page), "  1/  0");  // nothing entered: not counted
  EXPECT_EQ(Numbers(LastSeen()), "  1/  1");
  std::string file = AreaFile();
  ASSERT_EQ(file.size(), 266u);
  EXPECT_EQ(Field(file, 0), "First");
  // With no earlier area to copy from, the rest of the record is zero bytes. That includes the
  // flag at 246, which is a NUL here and not '0' because its prompt was left with Esc.
  EXPECT_EQ(file.substr(240), std::string(26, '\0'));
}

TEST_F(AreaEditorTest, AMissingFileIsCreatedEmpty) {
  Start(kThreeAreas);
  // The removal has to follow Start, which writes the file.
  std::filesystem::remove(bbs.Host("BBS/FILECFG.PRO"));
  scripted::PushKeys({key::kEsc});
  ASSERT_FALSE(Run());
  ASSERT_TRUE(bbs.Exists("BBS/FILECFG.PRO"));
  EXPECT_EQ(AreaFile(), "");
  EXPECT_EQ(Numbers(scripted::Current().waits[0].page), "  1/  0");
  EXPECT_FALSE(bbs.s().db.areaFile.IsOpen());
}

TEST_F(AreaEditorTest, WithoutSoftwareOrDirectoryItOnlySaysSo) {
  // The first set has a blank third item, the software, and the second a blank seventh, the
  // directory. Both are made of spaces, which must count as not set.
  for (std::vector<std::string> items :
       {std::vector<std::string>{"Jane", "Board", "   "},
        std::vector<std::string>{"Jane", "Board", "ProBoard", "", "", "", "  "}}) {
    TestBbs fresh;
    fresh.WriteFile("CORV/CORVANTI.CNF", ShortConfig(items));
    LoadConfig(fresh.s().cfg, fresh.s().dos);
    scripted::PushKeys({'z'});
    ASSERT_FALSE(RunUntilKeysRunOut([&] { EditAreas(fresh.s()); }));
    const Page& p = LastSeen();
    EXPECT_EQ(RowText(p, 11, 18, 48), "The BBS SOFTWARE and BBS DIRECTORY items of the ");
    EXPECT_EQ(RowText(p, 12, 18, 48), "Corvantile configuration must be set before you ");
    EXPECT_EQ(RowText(p, 13, 18, 48), "can use this option.                            ");
    EXPECT_EQ(RowText(p, 15, 34, 16), "Press Any Key...");
    EXPECT_EQ(scripted::Current().beeps, 1);
    EXPECT_EQ(fresh.s().con.shownPage, 1);
    EXPECT_FALSE(fresh.Exists("BBS/FILECFG.PRO"));
    // A blank directory must not lead to a file created under its bare name either.
    EXPECT_FALSE(fresh.Exists("FILECFG.PRO"));
  }
}

TEST_F(AreaEditorTest, AFullFilesPathWithoutBackslashIsOfferedAgain) {
  Start(kThreeAreas);
  // 3 + 61 = 64 characters fill the field, leaving no room for the backslash that is normally
  // added. The editor beeps and asks again; End and a typed backslash then replace the last D,
  // giving 63 characters plus the backslash.
  const std::string full = "C:\\" + std::string(61, 'D');  // 64 characters
  scripted::PushKeys({key::kEnter, kKeep, kKeep, key::kCtrlEnd});
  scripted::PushText(full);
  scripted::PushKeys({key::kEnter, key::kEnd, '\\', key::kEnter, kKeep});
  ASSERT_TRUE(Run());
  EXPECT_EQ(scripted::Current().beeps, 1);
  EXPECT_EQ(Field(Record(1), 160), full.substr(0, 63) + "\\");
}

TEST_F(AreaEditorTest, AnUnusableBbsDirectoryIsReported) {
  bbs.WriteConfig({"Jane", "Board", "ProBoard", "", "", "", "C:\\NOSUCH\\"});
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  scripted::PushKeys({' '});
  ASSERT_FALSE(Run());
  // The search stops at the colon, so the reason that follows it is not pinned down.
  EXPECT_NE(RowText(LastSeen(), 10, 1, 80).find("Can't open or create C:\\NOSUCH\\FILECFG.PRO:"),
            std::string::npos);
  EXPECT_EQ(bbs.s().con.shownPage, 1);
}

// Records of the areas' directories for the path question: two in use and a
// deleted one in C:\FILES\GAMES\, one in C:\FILES\UTILS\.
class AreaPathTest : public AreaEditorTest {
 protected:
  // Builds three files that must agree: record n of the data file, description n and the index
  // entry carrying number n belong together, counting from 1.
  void SetUp() override {
    const struct {
      const char* path;
      std::string name;
    } records[] = {{"C:\\FILES\\GAMES\\", "DOOM.ZIP"},
                   {"C:\\FILES\\UTILS\\", "PKZ.ZIP"},
                   {"C:\\FILES\\GAMES\\", DeletedName()},
                   {"C:\\FILES\\GAMES\\", "QUAKE.ZIP"}};
    std::string master, index;
    std::uint8_t bytes[kMasterLength];
    std::int32_t n = 0;
    for (const auto& r : records) {
      MasterRecord m;
      m.availability = '+';
      m.path = PadRight(r.path, 64);
      m.name = PadRight(r.name, 12);
      EncodeMaster(m, bytes);
      // The bytes must be appended before EncodeIndex reuses the same buffer.
      master.append(reinterpret_cast<char*>(bytes), kMasterLength);
      EncodeIndex({2, m.name, ++n}, bytes);
      index.append(reinterpret_cast<char*>(bytes), kIndexLength);
    }
    bbs.WriteFile("CORV/CORVDATA.BBS", master);
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(n * kDescriptionLength, ' '));
    bbs.WriteFile("CORV/CORVDATA.IDX", index);
  }
  // The files path of area 2 (or of area 3, reached with Up) typed anew,
  // then the answer keys.
  bool EditFilesPath(const std::string& typed, std::initializer_list<KeyCode> answer,
                     bool games = true) {
    Start(kThreeAreas);
    scripted::PushKeys({games ? key::kDown : key::kUp});
    scripted::PushKeys({key::kEnter, kKeep, kKeep, key::kCtrlEnd});
    scripted::PushText(typed);
    // The Esc after the path answers the CD-ROM prompt. The path question comes only after all
    // four prompts, so its answer is scripted last.
    scripted::PushKeys({key::kEnter, kKeep});
    scripted::PushKeys(answer);
    return Run();
  }
  std::string PathOnDisk(int n) {
    // Skips the byte in front of the path, then reads the path's 64 columns and drops their
    // padding.
    return TrimRight(bbs.ReadFile("CORV/CORVDATA.BBS").substr((n - 1) * kMasterLength + 1, 64));
  }
  std::vector<std::string> Paths() {
    return {PathOnDisk(1), PathOnDisk(2), PathOnDisk(3), PathOnDisk(4)};
  }
  // The question as the first page that asked it shows it (row 13, from
  // column 13 to the window's frame), "" when none did.
  std::string Question() {
    // Looks through the recorded pages from the start, so pages of an earlier run must be cleared
    // with Reset or an old question could be found.
    for (const auto& w : scripted::Current().waits) {
      const std::string row = RowText(w.page, 13, 13, 56);
      if (row.find("Change the path") != std::string::npos) return row;
    }
    return "";
  }
};

TEST_F(AreaPathTest, ANewFilesPathOffersToMoveTheRecordsAlong) {
  const std::string games = "C:\\FILES\\GAMES\\", utils = "C:\\FILES\\UTILS\\";
  const std::string fresh = "C:\\FILES\\NEWGAMES\\";
  // Enter alone counts as yes. Answering n keeps the old path in the file records, yet the area
  // itself still gets its new path.
  struct Case {
    KeyCode answer;
    std::vector<std::string> paths;
  } cases[] = {{'y', {fresh, utils, fresh, fresh}},
               {key::kEnter, {fresh, utils, fresh, fresh}},
               {'n', {games, utils, games, games}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    scripted::Reset();
    // Writes the old paths back, since the case before may have moved the records.
    SetUp();
    EXPECT_TRUE(EditFilesPath("c:\\files\\newgames", {c.answer}));
    // Two records in use: the deleted one is not counted but moves along.
    EXPECT_EQ(Question(), "Change the path of the 2 files of this area too? (Y/n) ║");
    EXPECT_EQ(Paths(), c.paths);
    EXPECT_EQ(Field(Record(2), 160), fresh);
    EXPECT_EQ(bbs.s().con.shownPage, 2);
  }
}

// The typed path is compared in its stored form: "c:\files\games" becomes "C:\FILES\GAMES\", which
// equals the old value, so nothing is asked.
TEST_F(AreaPathTest, NoQuestionWithoutAChangeOrWithoutRecords) {
  // The same path typed in another case; the CD-ROM area has no records.
  EXPECT_TRUE(EditFilesPath("c:\\files\\games", {}));
  EXPECT_EQ(Question(), "");
  scripted::Reset();
  EXPECT_TRUE(EditFilesPath("c:\\cdrom\\other", {}, false));
  EXPECT_EQ(Question(), "");
  EXPECT_EQ(Field(Record(3), 160), "C:\\CDROM\\OTHER\\");
  EXPECT_EQ(PathOnDisk(1), "C:\\FILES\\GAMES\\");
}

}  // namespace
