// The first-run set-up and the start-up cycle around it.
#include "config/first_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config_fixture.h"

namespace {

using namespace cfgtest;

const std::string kConfigWindowLine = "Corvantile configuration file not found!  The  ";
const std::string kAreaWindowLine =
    " does not exist.  Corvantile provides direct support for ProBoard's file ";

class FirstRunTest : public ::testing::Test {
 protected:
  // A configuration whose BBS directory holds no FILECFG.PRO.
  void WriteConfigOnly(const std::string& bbsDirectory = "C:\\BBS\\") {
    bbs.WriteConfig({"Jane", "Board", "ProBoard", "A.TXT", "O.TXT", "F.TXT", bbsDirectory});
  }
  TestBbs bbs;
};

TEST_F(FirstRunTest, AFirstStartInAnEmptyDirectoryLeadsToTheMainMenu) {
  scripted::PushKeys({'x', 'c'});                             // configuration window
  scripted::PushKeys({key::kDown, key::kDown, key::kEnter});  // software
  scripted::PushText("ProBoard");
  scripted::PushKeys(
      {key::kEnter, key::kDown, key::kDown, key::kDown, key::kEnter});  // BBS directory
  scripted::PushText("C:\\BBS");
  scripted::PushKeys({key::kEnter, key::kEsc, key::kEsc});  // leave despite blank items
  scripted::PushKeys({'q', key::kF1, 'C', key::kEsc});  // area-file window, then the area editor
  EXPECT_EQ(RunProgramCycles(bbs.s()), -1);
  const auto& waits = scripted::Current().waits;
  int configWindow = FindWait(kConfigWindowLine, 11, 18);
  int areaWindow = FindWait(kAreaWindowLine, 7, 3);
  int menu = FindWait("╡ Main Menu ╞", 8, 19);
  ASSERT_EQ(configWindow, 0);
  ASSERT_GT(areaWindow, configWindow);
  ASSERT_GT(menu, areaWindow);
  EXPECT_EQ(menu + 1, static_cast<int>(waits.size()));
  // Each window and the blank-item warning beep once, and so does each refused key.
  EXPECT_EQ(scripted::Current().beeps, 3 + 3);
  EXPECT_EQ(RowText(waits[areaWindow].page, 6, 3, 28), " The file C:\\BBS\\FILECFG.PRO");
  EXPECT_TRUE(bbs.Exists("CORV/CORVANTI.CNF"));
  EXPECT_EQ(bbs.ReadFile("BBS/FILECFG.PRO"), "");
  EXPECT_EQ(bbs.s().db.areaCount, 0);
  EXPECT_TRUE(bbs.s().db.areaFile.IsOpen());
}

TEST_F(FirstRunTest, TheConfigurationWindow) {
  scripted::PushKeys({'?', key::kEnter, 'C'});
  ASSERT_TRUE(RunUntilKeysRunOut([&] { FirstRunSetup(bbs.s()); }));
  const auto& waits = scripted::Current().waits;
  const Page& p = waits[0].page;
  EXPECT_EQ(RowText(p, 10, 16, 52).substr(0, 3), "╔");
  EXPECT_EQ(RowText(p, 11, 18, 47), kConfigWindowLine);
  EXPECT_EQ(RowText(p, 12, 18, 47), "configuration file must be located in the same ");
  EXPECT_EQ(RowText(p, 13, 18, 47), "directory as the Corvantile program.           ");
  EXPECT_EQ(RowText(p, 15, 22, 44), "Create configuration files - ESC to exit    ");
  EXPECT_EQ(AttrAt(p, 15, 22), kHighlight);
  EXPECT_EQ(AttrAt(p, 15, 23), kNormal);
  EXPECT_EQ(AttrAt(p, 15, 51), kHighlight);
  EXPECT_EQ(AttrAt(p, 15, 54), kNormal);
  // The window's own beep, then one for each of the two other keys.
  EXPECT_EQ(scripted::Current().beeps, 3);
  // C opened the general configuration editor.
  EXPECT_EQ(RowText(LastSeen(), 3, 3, 28), "╡ Corvantile Configuration ╞");
}

TEST_F(FirstRunTest, TheAreaFileWindow) {
  WriteConfigOnly("C:\\BBS");
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  scripted::PushKeys({'n', 'c'});
  ASSERT_TRUE(RunUntilKeysRunOut([&] { FirstRunSetup(bbs.s()); }));
  const Page& p = scripted::Current().waits[0].page;
  EXPECT_EQ(RowText(p, 6, 3, 29), " The file C:\\BBS\\FILECFG.PRO ");
  EXPECT_EQ(RowText(p, 7, 3, 73), kAreaWindowLine);
  EXPECT_EQ(RowText(p, 12, 3, 73),
            " file for that file area, and the path to the actual files for that area.");
  EXPECT_EQ(RowText(p, 14, 3, 73),
            "                Create a FILECFG.PRO file or ESC to exit.                ");
  EXPECT_EQ(AttrAt(p, 14, 19), kHighlight);
  EXPECT_EQ(AttrAt(p, 14, 20), kNormal);
  EXPECT_EQ(AttrAt(p, 14, 48), kHighlight);
  EXPECT_EQ(AttrAt(p, 14, 50), kHighlight);
  EXPECT_EQ(AttrAt(p, 14, 51), kNormal);
  EXPECT_EQ(scripted::Current().beeps, 2);
  // c opened the area editor, which created the file.
  EXPECT_EQ(RowText(LastSeen(), 3, 3, 29), "╡ FILECFG.PRO Configuration ╞");
  EXPECT_TRUE(bbs.Exists("BBS/FILECFG.PRO"));
}

TEST_F(FirstRunTest, EscAtEitherWindowEndsTheProgram) {
  {
    scripted::PushKeys({'x', key::kEsc});
    EXPECT_EQ(RunProgramCycles(bbs.s()), 0);
    EXPECT_FALSE(bbs.Exists("CORV/CORVANTI.CNF"));
    EXPECT_EQ(bbs.s().con.shownPage, 0);
  }
  scripted::Reset();
  WriteConfigOnly();
  scripted::PushKeys({key::kEsc});
  EXPECT_EQ(RunProgramCycles(bbs.s()), 0);
  EXPECT_EQ(FindWait(kAreaWindowLine, 7, 3), 0);
  EXPECT_FALSE(bbs.Exists("BBS/FILECFG.PRO"));
}

TEST_F(FirstRunTest, LeavingAnEditorWithoutCreatingTheFileBringsTheWindowBack) {
  // The configuration editor left at once writes nothing: the window comes back.
  scripted::PushKeys({'C', key::kEsc, key::kEsc});
  EXPECT_EQ(RunProgramCycles(bbs.s()), -1);
  const auto& waits = scripted::Current().waits;
  EXPECT_EQ(FindWait(kConfigWindowLine, 11, 18, 1), static_cast<int>(waits.size()) - 1);

  // Without a software name the area editor says so and creates nothing.
  scripted::Reset();
  bbs.WriteConfig({"Jane", "Board", ""});
  scripted::PushKeys({'C', ' '});
  EXPECT_EQ(RunProgramCycles(bbs.s()), -1);
  EXPECT_EQ(FindWait("The BBS SOFTWARE and BBS DIRECTORY items of the ", 11, 18), 1);
  EXPECT_EQ(FindWait(kAreaWindowLine, 7, 3, 2), 2);
  EXPECT_FALSE(bbs.Exists("BBS/FILECFG.PRO"));
}

// A mistyped BBS directory: the window offers G for the general
// configuration beside C and Esc.
TEST_F(FirstRunTest, TheAreaFileWindowOffersTheGeneralConfiguration) {
  WriteConfigOnly("C:\\NOWHERE\\");
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  scripted::PushKeys({'x'});
  ASSERT_TRUE(RunUntilKeysRunOut([&] { FirstRunSetup(bbs.s()); }));
  const Page& p = scripted::Current().waits[0].page;
  EXPECT_EQ(RowText(p, 6, 3, 33), " The file C:\\NOWHERE\\FILECFG.PRO ");
  EXPECT_EQ(RowText(p, 13, 3, 73),
            "     G opens the general configuration to correct the BBS directory.     ");
  EXPECT_EQ(AttrAt(p, 13, 7), kNormal);
  EXPECT_EQ(AttrAt(p, 13, 8), kHighlight);
  EXPECT_EQ(AttrAt(p, 13, 9), kNormal);
  EXPECT_EQ(scripted::Current().beeps, 2);  // the window's own, and x
}

// C makes a BBS directory that does not exist, level by level (levels that
// exist are passed), then the area editor creates FILECFG.PRO in it, and the
// next start-up cycle reaches the main menu.
TEST_F(FirstRunTest, CreateMakesAMissingBbsDirectoryFirst) {
  for (const char* dir : {"C:\\NOWHERE\\", "C:\\BBS\\PB\\AREAS\\"}) {
    scripted::Reset();
    WriteConfigOnly(dir);
    scripted::PushKeys({'C', key::kEsc});
    EXPECT_EQ(RunProgramCycles(bbs.s()), -1) << dir;
    EXPECT_EQ(FindWait("╡ FILECFG.PRO Configuration ╞", 3, 3), 1) << dir;
    EXPECT_EQ(FindWait("╡ Main Menu ╞", 8, 19), 2) << dir;
    EXPECT_EQ(bbs.s().cfg.BbsDirectory, dir);
    EXPECT_TRUE(bbs.s().db.areaFile.IsOpen()) << dir;
  }
  EXPECT_EQ(bbs.ReadFile("NOWHERE/FILECFG.PRO"), "");
  EXPECT_EQ(bbs.ReadFile("BBS/PB/AREAS/FILECFG.PRO"), "");
}

// G opens the general configuration; the corrected BBS directory holds the
// areas, so the next start-up cycle reaches the main menu and the mistyped
// directory is never made.
TEST_F(FirstRunTest, GCorrectsTheBbsDirectory) {
  bbs.WriteAreas({{"Games", "C:\\BBS\\G\\FILES.BBS", "C:\\FILES\\G\\", '0'}});
  WriteConfigOnly("C:\\NOWHERE\\");
  scripted::PushKeys({'g', key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                      key::kEnter, key::kCtrlEnd});
  scripted::PushText("C:\\BBS\\");
  // Leave the editor, and leave anyway at the blank-item warning.
  scripted::PushKeys({key::kEnter, key::kEsc, key::kEsc});
  EXPECT_EQ(RunProgramCycles(bbs.s()), -1);
  EXPECT_EQ(FindWait("╡ Corvantile Configuration ╞", 3, 3), 1);
  const int menu = FindWait("╡ Main Menu ╞", 8, 19);
  EXPECT_GT(menu, 1);
  EXPECT_EQ(menu + 1, static_cast<int>(scripted::Current().waits.size()));
  EXPECT_EQ(bbs.s().cfg.BbsDirectory, "C:\\BBS\\");
  EXPECT_EQ(bbs.s().db.areaCount, 1);
  EXPECT_FALSE(bbs.Exists("NOWHERE"));
}

// A BBS directory too long for the window's row is shortened inside.
TEST_F(FirstRunTest, ALongBbsDirectoryStaysInsideTheFrame) {
  const std::string dir = "C:\\" + std::string(52, 'D') + "\\" + std::string(8, 'E') + "\\";
  WriteConfigOnly(dir);
  LoadConfig(bbs.s().cfg, bbs.s().dos);
  ASSERT_TRUE(RunUntilKeysRunOut([&] { FirstRunSetup(bbs.s()); }));
  const Page& p = scripted::Current().waits[0].page;
  EXPECT_EQ(RowText(p, 6, 3, 74), " The file C:\\" + std::string(28, 'D') + "..." +
                                      std::string(9, 'D') + "\\" + std::string(8, 'E') +
                                      "\\FILECFG.PRO");
  EXPECT_EQ(RowText(p, 6, 77, 1), "║");
}

}  // namespace
