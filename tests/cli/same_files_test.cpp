// Each command writes, byte for byte, the files that the full-screen job
// writes on the same small database with the same answers: both run on
// copies of one synthetic BBS, and every file of the two copies is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "fsys/fsys.h"
#include "maintenance/sort_window.h"
#include "platform/keys.h"
#include "platform/scripted_device.h"
#include "shell/main_menu.h"
#include "store/areas.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"

namespace {

namespace fs = std::filesystem;

// A small synthetic BBS made once: 400 files in 6 areas (the last on
// CD-ROM), deleted records, a shuffled index, a FILES.BBS per area, new
// uploads in C:\NEW (some of them ZIPs with a FILE_ID.DIZ) and known files
// in C:\INCOMING.
const SyntheticBbs& Template() {
  static const SyntheticBbs made = [] {
    std::string pattern = (fs::temp_directory_path() / "cvsame.XXXXXX").string();
    std::string root = mkdtemp(pattern.data());
    SyntheticOptions options;
    options.files = 400;
    options.areas = 6;
    options.newFiles = 30;
    options.newZips = 10;
    options.knownIncoming = 20;
    return MakeSyntheticBbs(root, options);
  }();
  return made;
}

// The names of the template's records in use that are marked off-line.
std::vector<std::string> OffLineNames() {
  std::ifstream in(Template().root + "/CORV/CORVDATA.BBS", std::ios::binary);
  std::vector<std::string> names;
  std::uint8_t bytes[kMasterLength];
  while (in.read(reinterpret_cast<char*>(bytes), kMasterLength)) {
    MasterRecord m;
    DecodeMaster(bytes, m);
    if (m.availability == '-' && !IsDeletedName(m.name)) names.push_back(TrimRight(m.name));
  }
  return names;
}

class SameFilesTest : public ScreenAndCommandTest {
 protected:
  void SetUp() override {
    for (TestBbs* bbs : {&screen, &command})
      fs::copy(Template().root, bbs->root(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    before = command.Files();
  }

  // Runs the command and compares every file with the full-screen run's.
  void ExpectSameFiles(const std::string& line) {
    CommandRun run = RunCommandOn(command, line);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(command.Files(), before) << line << " changed nothing";
    ScreenAndCommandTest::ExpectSameFiles(line);
  }

  std::map<std::string, std::string> before;
};

TEST_F(SameFilesTest, Sort) {
  RunMenuItem(7, {});
  ExpectSameFiles("sort");
}

// The sort the editor runs on being left after a deletion compacts first.
TEST_F(SameFilesTest, SortCompactIsTheSortOnLeavingTheEditor) {
  screen.StartCycle();
  screen.s().con.CopyPage(1, 2);
  screen.s().screens.sortPending = true;
  SortMasterFile(screen.s());
  ExpectSameFiles("sort --compact");
  // Compacting moved records in the master file, which a plain sort never does.
  EXPECT_NE(command.ReadFile("CORV/CORVDATA.BBS"), before.at("CORV/CORVDATA.BBS"));
}

TEST_F(SameFilesTest, Reindex) {
  RunMenuItem(6, {});
  ExpectSameFiles("reindex");
}

// The lists, with the listing of area 2 moved to a directory that does not
// exist yet (its first level, C:\NEWLISTS, is missing).
class ListsTest : public SameFilesTest {
 protected:
  void SetUp() override {
    SameFilesTest::SetUp();
    for (TestBbs* bbs : {&screen, &command}) {
      std::string areas = bbs->ReadFile("BBS/FILECFG.PRO");
      AreaRecord area;
      std::copy_n(areas.begin() + kAreaLength, kAreaLength, area.bytes.begin());
      StoreAreaText(area, "C:\\NEWLISTS\\A002\\FILES.BBS", AreaField::listPath);
      areas.replace(kAreaLength, kAreaLength, reinterpret_cast<const char*>(area.bytes.data()),
                    kAreaLength);
      bbs->WriteFile("BBS/FILECFG.PRO", areas);
    }
    before = command.Files();
  }
};

TEST_F(ListsTest, AllFourWithCdRomFilesCreatingTheDirectory) {
  // Item 5 asks about CD-ROM files before each catalogue list.
  RunMenuItem(2, {'5', 'y', 'c', 'y', 'y', key::kEsc});
  ExpectSameFiles("lists --cdrom");
  EXPECT_TRUE(command.Exists("NEWLISTS/A002/FILES.BBS"));
}

TEST_F(ListsTest, TwoNamedOutputsWithoutCreatingTheDirectory) {
  RunMenuItem(2, {'2', key::kEsc, '4', 'n', key::kEsc});
  ExpectSameFiles("lists --offline --files-bbs --no-create");
  EXPECT_FALSE(command.Exists("NEWLISTS"));
}

TEST_F(ListsTest, OneLogLinePerListWritten) {
  CommandRun run = RunCommandOn(command, "lists --no-create");
  EXPECT_EQ(run.status, 0);
  std::string expected = "wrote C:\\CORV\\ALLFILES.TXT\n";
  // Area 2's listing directory is missing (said while the listings are
  // written, before the listings written are named); the CD-ROM area's
  // listing lies on the CD.
  expected +=
      "warning: skipped C:\\NEWLISTS\\A002\\FILES.BBS: its directory does not exist\n"
      "wrote C:\\FILES\\A001\\FILES.BBS\n"
      "wrote C:\\FILES\\A003\\FILES.BBS\n"
      "wrote C:\\FILES\\A004\\FILES.BBS\n"
      "wrote C:\\FILES\\A005\\FILES.BBS\n"
      "wrote C:\\CORV\\ONLINE.TXT\n"
      "wrote C:\\CORV\\OFFLINE.TXT\n"
      "lists: 4 of 4 outputs written, 0 errors\n";
  EXPECT_EQ(run.log, expected);
  EXPECT_EQ(RunCommandOn(command, "lists --quiet --no-create").log,
            "warning: skipped C:\\NEWLISTS\\A002\\FILES.BBS: its directory does not exist\n");
}

// Copying and moving C:\INCOMING: known on-line files (the first of them
// with a target that exists already), two off-line files and one the
// database does not know.
class TransferTest : public SameFilesTest {
 protected:
  struct Answers {
    char mode;        // 'c' or 'm'
    bool stamp;       // the stamp question
    KeyCode offLine;  // 'd', 'm' or Esc
    bool overwrite;   // the overwrite question
  };

  void SetUp() override {
    SameFilesTest::SetUp();
    const SyntheticBbs::Incoming& first = Template().incoming.front();
    char target[64];
    std::snprintf(target, sizeof target, "FILES/A%03d/%s", first.area, first.name.c_str());
    existingTarget = first.name;
    offLine = OffLineNames();
    offLine.resize(2);
    for (TestBbs* bbs : {&screen, &command}) {
      bbs->WriteFile(target, "an older version");
      for (const std::string& name : offLine) bbs->WriteFile("INCOMING/" + name, "off-line");
      bbs->WriteFile("INCOMING/UNKNOWN1.ZIP", "unknown");
      bbs->MakeDir("OFFLINE");
    }
    before = command.Files();
  }

  // Menu item 3 with the answers, each question where the run asks it.
  void RunScreen(const Answers& a) {
    std::vector<KeyCode> keys = {key::kCtrlEnd};
    for (char c : std::string("C:\\INCOMING")) keys.push_back(c);
    keys.insert(keys.end(), {key::kEnter, a.mode, a.stamp ? 'y' : 'n', a.offLine});
    bool offered = false;
    for (const std::string& name : SearchOrder("C:\\INCOMING\\")) {
      if (name == existingTarget) keys.push_back(a.overwrite ? 'o' : key::kEsc);
      bool isOffLine = std::find(offLine.begin(), offLine.end(), name) != offLine.end();
      if (!isOffLine || a.offLine != 'm') continue;
      // The prompt offers the last destination given.
      if (!offered) {
        keys.push_back(key::kCtrlEnd);
        for (char c : std::string("C:\\OFFLINE")) keys.push_back(c);
      }
      keys.push_back(key::kEnter);
      offered = true;
    }
    keys.push_back(' ');  // the closing message
    RunMenuItem(3, keys);
  }

  std::string existingTarget;
  std::vector<std::string> offLine;
};

std::size_t CountLines(const std::string& log, const std::string& start) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = log.find('\n' + start, at)) != std::string::npos; ++at) ++n;
  return n + (log.starts_with(start) ? 1 : 0);
}

TEST_F(TransferTest, OneLogLinePerFileThenTheSummary) {
  const SyntheticBbs::Incoming& first = Template().incoming.front();
  char dir[32];
  std::snprintf(dir, sizeof dir, "C:\\FILES\\A%03d\\", first.area);
  const std::string kept =
      "warning: kept " + std::string(dir) + first.name + ": it exists (--overwrite replaces it)\n";
  const std::string unknown = "warning: left UNKNOWN1.ZIP: not in CORVDATA.BBS\n";
  CommandRun run = RunCommandOn(command, "copy C:\\INCOMING");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.log.find(kept), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(unknown), std::string::npos) << run.log;
  for (const std::string& name : offLine)
    EXPECT_NE(run.log.find("left " + name + ": marked off-line\n"), std::string::npos);
  EXPECT_EQ(CountLines(run.log, "copied "), Template().incoming.size() - 1);
  // The synthetic records hold other sizes than the uploads: each copied file's record takes
  // the file's size, with a line.
  EXPECT_EQ(CountLines(run.log, "record of "), 19u);
  // And one line each for the kept target, the two off-line files, the unknown file and the
  // summary.
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 19 + 19 + 5);
  EXPECT_TRUE(run.log.ends_with("copy: 19 of 23 files copied (380000 bytes), 4 left\n")) << run.log;

  // Again, quietly: every target exists now, and only the warnings are left.
  run = RunCommandOn(command, "copy C:\\INCOMING --quiet");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(CountLines(run.log, "warning: kept "), Template().incoming.size());
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 20 + 1) << run.log;
}

TEST_F(TransferTest, CopyKeepsTargetsAndOffLineFiles) {
  RunScreen({'c', false, key::kEsc, false});
  ExpectSameFiles("copy C:\\INCOMING");
}

TEST_F(TransferTest, MoveStampedOverwritingDeletingOffLineFiles) {
  RunScreen({'m', true, 'd', true});
  ExpectSameFiles("move C:\\INCOMING --stamp --overwrite --offline delete");
}

TEST_F(TransferTest, MoveFromAHostPathWithOffLineFilesMovedAway) {
  RunScreen({'m', false, 'm', false});
  ExpectSameFiles("move " + command.Host("INCOMING") + " --offline move=C:\\OFFLINE");
}

}  // namespace
