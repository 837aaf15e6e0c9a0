// corvantile import and corvantile add on a small BBS of three areas (the
// third on CD-ROM), compared file for file with the master file editor's
// Import and Add given the same answers, and their log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "fsys/fsys.h"
#include "platform/archive.h"
#include "platform/keys.h"
#include "platform/scripted_device.h"
#include "shell/main_menu.h"
#include "store/records.h"
#include "support/archive_fixture.h"

namespace {

std::string Zip(const std::string& diz) {
  return archive_fixture::MakeZip({{"FILE_ID.DIZ", diz}, {"README.TXT", "read me"}});
}

// Two copies of one BBS: one for the full-screen program, one for the command.
class AddingCommandTest : public ScreenAndCommandTest {
 protected:
  void SetUp() override {
    for (TestBbs* bbs : {&screen, &command}) Make(*bbs);
  }

  // Areas 1 Utilities and 2 Games, and 3 on CD-ROM; one record in the
  // database, NEWTOOL1.ZIP in Utilities, and GAMEPK10.ZIP in Games.
  static void Make(TestBbs& bbs) {
    bbs.WriteConfig();
    bbs.WriteAreas(
        {{"Utilities", "C:\\FILES\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
         {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
         {"Documents on CD-ROM", "C:\\CDROM\\DOCS\\FILES.BBS", "C:\\CDROM\\DOCS\\", '1'}});
    for (const char* dir : {"FILES/UTILS", "FILES/GAMES", "CDROM/DOCS", "UPLOAD"}) bbs.MakeDir(dir);
    bbs.WriteFile("CORV/CORVDATA.BBS", MasterBytes('+', "C:\\FILES\\UTILS\\", "NEWTOOL1.ZIP") +
                                           MasterBytes('+', "C:\\FILES\\GAMES\\", "GAMEPK10.ZIP"));
    // Blank descriptions with the reserved bytes zero, as the program writes them.
    const std::string blank = std::string(kDescriptionTextLength, ' ') +
                              std::string(kDescriptionLength - kDescriptionTextLength, '\0');
    bbs.WriteFile("CORV/DESCFILE.BBS", blank + blank);
    bbs.WriteFile("CORV/CORVDATA.IDX",
                  IndexBytes(1, "NEWTOOL1.ZIP", 1) + IndexBytes(2, "GAMEPK10.ZIP", 2));
    bbs.WriteFile("FILES/UTILS/NEWTOOL1.ZIP", "old tool");
    bbs.WriteFile("FILES/GAMES/GAMEPK10.ZIP", "old games");
  }

  // The imports' new files: a listing in Utilities with a file next to it,
  // one that is not there and a name that is no DOS name; a newer version
  // of NEWTOOL1.ZIP in its directory; in Games an archive with a
  // FILE_ID.DIZ, a plain file and an upload under a long name; a document
  // in the CD-ROM area.
  void PutImports() {
    for (TestBbs* bbs : {&screen, &command}) {
      bbs->WriteFile("FILES/UTILS/FILES.BBS",
                     "NEWTOOL1.ZIP The old tool\r\n"
                     "LISTED.ZIP   A listed file\r\n"
                     "+            with a second line\r\n"
                     "GONE.ZIP     Listed, not on disk\r\n"
                     "VERYLONGNAME.ZIP a name the BBS cannot use\r\n"
                     "4 files. 2475 bytes.\r\n");
      bbs->WriteFile("FILES/UTILS/LISTED.ZIP", "listed");
      bbs->WriteFile("FILES/UTILS/NEWTOOL2.ZIP", "new tool");
      bbs->WriteFile("FILES/GAMES/GAME12.ZIP", Zip("Game 12 - twelve levels\r\nof fun\r\n"));
      bbs->WriteFile("FILES/GAMES/PLAIN.TXT", "plain");
      bbs->WriteFile("FILES/GAMES/My Upload 2024.zip", "long");
      bbs->WriteFile("CDROM/DOCS/MANUAL.DOC", "manual");
    }
  }

  // The review answers of the editor's Import: every new file of the
  // directories accepted; the two that share their first four characters
  // with a known file (NEWTOOL2.ZIP with NEWTOOL1.ZIP, GAME12.ZIP with
  // GAMEPK10.ZIP) accepted after the duplicate check ('c') or skipped at
  // their review (Esc). The listing's files are known by then. The upload
  // under a long name is reviewed after the others of its directory: added
  // under its proposed DOS name (Enter) or left (Esc).
  std::vector<KeyCode> ImportAnswers(bool keepDuplicates, bool renameLongNames = false) {
    std::vector<KeyCode> keys = {'i'};
    auto duplicate = [&] {
      if (keepDuplicates) keys.insert(keys.end(), {key::kEnter, 'c'});
      if (!keepDuplicates) keys.push_back(key::kEsc);
    };
    duplicate();  // NEWTOOL2.ZIP
    for (const std::string& name : SearchOrder("C:\\FILES\\GAMES\\")) {
      if (name == "GAME12.ZIP") duplicate();
      if (name == "PLAIN.TXT") keys.push_back(key::kEnter);
    }
    keys.push_back(renameLongNames ? key::kEnter : key::kEsc);  // My Upload 2024.zip
    keys.push_back(key::kEnter);                                // MANUAL.DOC on the CD-ROM
    keys.insert(keys.end(), {' ', 'q'});
    return keys;
  }
};

// The command, and whether the editor's review keeps the duplicates.
struct ImportCase {
  const char* line;
  bool keepDuplicates;
  bool renameLongNames = false;
};

class ImportTest : public AddingCommandTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, WritesWhatTheEditorsImportWrites) {
  PutImports();
  RunMenuItem(1, ImportAnswers(GetParam().keepDuplicates, GetParam().renameLongNames));
  CommandRun run = RunCommandOn(command, GetParam().line);
  EXPECT_EQ(run.status, 0) << run.log;
  ExpectSameFiles(GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Duplicates, ImportTest,
                         ::testing::Values(ImportCase{"import", true},
                                           ImportCase{"import --duplicates skip", false},
                                           ImportCase{"import --long-names rename", true, true}));

TEST_F(AddingCommandTest, ImportLogsEveryFileThenTheSummary) {
  PutImports();
  std::string games;
  for (const std::string& name : SearchOrder("C:\\FILES\\GAMES\\")) {
    if (name == "GAME12.ZIP")
      games +=
          "warning: duplicate GAME12.ZIP of GAMEPK10.ZIP: added\n"
          "added GAME12.ZIP to 2 Games (FILE_ID.DIZ)\n";
    if (name == "PLAIN.TXT") games += "added PLAIN.TXT to 2 Games (no description)\n";
  }
  CommandRun run = RunCommandOn(command, "import");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log,
            "added LISTED.ZIP to 1 Utilities (FILES.BBS)\n"
            "added GONE.ZIP to 1 Utilities (FILES.BBS, off-line)\n"
            "warning: skipped 'VERYLONGNAME.ZIP': not a DOS 8.3 name\n"
            "warning: area 1 Utilities: FILES.BBS line 6 passed over: '4 files. 2475 bytes.'\n"
            "warning: area 1 Utilities: listed GONE.ZIP is not next to the listing\n"
            "warning: duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: added\n"
            "added NEWTOOL2.ZIP to 1 Utilities (no description)\n"
            "warning: skipped 'My Upload 2024.zip': not a DOS 8.3 name\n" +
                games +
                "added MANUAL.DOC to 3 Documents on CD-ROM (no description, CD-ROM)\n"
                "import: 6 files added, 0 duplicates left out, 2 names skipped\n");

  // Nothing is new the second time, and --quiet prints nothing but the warnings.
  run = RunCommandOn(command, "import --quiet");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log,
            "warning: skipped 'VERYLONGNAME.ZIP': not a DOS 8.3 name\n"
            "warning: area 1 Utilities: FILES.BBS line 6 passed over: '4 files. 2475 bytes.'\n"
            "warning: skipped 'My Upload 2024.zip': not a DOS 8.3 name\n");
}

// Each archive limit a description read meets is a warning, and counted.
TEST_F(AddingCommandTest, ArchiveLimitsMetAreWarnings) {
  if (std::system("command -v tar >/dev/null 2>&1") != 0) GTEST_SKIP() << "tar not installed";
  command.MakeDir("src/TOP/DOCS");
  command.WriteFile("src/TOP/DOCS/FILE_ID.DIZ", "too deep\r\n");
  command.WriteFile("src/FILE_ID.DIZ", std::string(kArchiveMemberLimit + 10, 'x'));
  const std::string src = command.Host("src"), games = command.Host("FILES/GAMES");
  ASSERT_EQ(std::system(("cd '" + src + "' && tar -cf '" + games + "/DEEP.TAR' TOP && tar -cf '" +
                         games + "/BIG.DAT' FILE_ID.DIZ")
                            .c_str()),
            0);
  const CommandRun run = RunCommandOn(command, "import");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("warning: DEEP.TAR: 'TOP/DOCS/FILE_ID.DIZ' lies deeper in folders than "
                         "a description is taken from\n"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("warning: BIG.DAT: the description member has more than 1048576 bytes, "
                         "only the first 1048576 were read\n"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find(", 2 archives read to a limit\n"), std::string::npos) << run.log;
}

TEST_F(AddingCommandTest, ImportOfNamedAreasAndOneSource) {
  PutImports();
  CommandRun run = RunCommandOn(command, "import --area 2,3 --listings-only");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.log, "import: 0 files added, 0 duplicates left out, 0 names skipped\n");
  run = RunCommandOn(command, "import --area 1 --directories-only --duplicates skip");
  EXPECT_EQ(run.status, 0);
  std::string expected;
  for (const std::string& name : SearchOrder("C:\\FILES\\UTILS\\")) {
    if (name == "NEWTOOL2.ZIP")
      expected += "warning: duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: skipped\n";
  }
  expected +=
      "added LISTED.ZIP to 1 Utilities (no description)\n"
      "import: 1 file added, 1 duplicate left out, 0 names skipped\n";
  EXPECT_EQ(run.log, expected);
}

TEST_F(AddingCommandTest, AnAreaThatDoesNotExistIsWrongUsage) {
  const auto before = command.Files();
  for (const char* line : {"import --area 4", "add C:\\UPLOAD --area 9"}) {
    CommandRun run = RunCommandOn(command, line);
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_EQ(run.log, "") << line;
    EXPECT_NE(run.errors.find("does not exist (FILECFG.PRO has 3 areas)"), std::string::npos)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
  EXPECT_EQ(RunCommandOn(command, "add C:\\NOWHERE --area 1").status, 2);
  EXPECT_EQ(command.Files(), before);
}

// The typical run of a sysop, unattended: the uploads of C:\UPLOAD added to
// Games (one of them a newer version of GAMEPK10.ZIP), then moved there.
// The editor does the same with Add, an Edit of each new record that puts
// it into Games, and menu item 3.
TEST_F(AddingCommandTest, AddThenMoveIsTheEditorsAddEditAndMove) {
  for (TestBbs* bbs : {&screen, &command}) {
    bbs->WriteFile("UPLOAD/GAMEPK11.ZIP", Zip("Game Pack 1.1 - eleven little games\r\n"));
    bbs->WriteFile("UPLOAD/EDITPRO.ZIP", Zip("EditPro 3.0\r\nwith syntax colours\r\n"));
    bbs->WriteFile("UPLOAD/MAZERUN.ZIP", "not an archive at all");
  }
  std::vector<KeyCode> add = {'a', 'd', key::kCtrlEnd};
  for (char c : std::string("C:\\UPLOAD")) add.push_back(c);
  add.push_back(key::kEnter);
  for (const std::string& name : SearchOrder("C:\\UPLOAD\\")) {
    add.push_back(key::kEnter);
    if (name == "GAMEPK11.ZIP") add.push_back('c');  // keep GAMEPK10.ZIP too
  }
  add.push_back(' ');
  // From record 1, Up goes to the last record, then to the one before it.
  for (int i = 0; i < 3; ++i)
    add.insert(add.end(),
               {key::kUp, 'e', key::kEnter, key::kDown, key::kDown, key::kEnter, 'q', 'y'});
  add.push_back('q');
  RunMenuItem(1, add);
  std::vector<KeyCode> move = {key::kCtrlEnd};
  for (char c : std::string("C:\\UPLOAD")) move.push_back(c);
  move.insert(move.end(), {key::kEnter, 'm', 'n', key::kEsc, ' '});
  RunMenuItem(3, move);

  CommandRun run = RunCommandOn(command, "add C:\\UPLOAD --area 2");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find("duplicate GAMEPK11.ZIP of GAMEPK10.ZIP: added\n"), std::string::npos);
  EXPECT_NE(run.log.find("added EDITPRO.ZIP to 2 Games (FILE_ID.DIZ)\n"), std::string::npos);
  EXPECT_NE(run.log.find("added MAZERUN.ZIP to 2 Games (no description)\n"), std::string::npos);
  EXPECT_TRUE(run.log.ends_with("add: 3 files added, 0 duplicates left out, 0 names skipped\n"));
  run = RunCommandOn(command, "move " + command.Host("UPLOAD"));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find("moved EDITPRO.ZIP to C:\\FILES\\GAMES\\\n"), std::string::npos);
  EXPECT_TRUE(
      run.log.ends_with("move: 3 of 3 files moved (" +
                        std::to_string(screen.Files().at("FILES/GAMES/GAMEPK11.ZIP").size() +
                                       screen.Files().at("FILES/GAMES/EDITPRO.ZIP").size() + 21) +
                        " bytes), 0 left\n"))
      << run.log;
  ExpectSameFiles("the command");
}

}  // namespace
