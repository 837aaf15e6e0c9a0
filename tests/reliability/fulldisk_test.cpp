// Full disks and read-only media: copying, moving, list writing and
// appending with a file size limit (RLIMIT_FSIZE, SIGXFSZ ignored, so a
// write past the limit fails with EFBIG as on a full disk); immutable data
// files and an immutable start-up directory (chattr +i, since the tests run
// as root and file modes do not stop root), and a size-limited tmpfs where
// one can be mounted. Each must say what went wrong and lose nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/general_config.h"
#include "crash_harness.h"
#include "editor/add_commands.h"
#include "fsys/fsys.h"
#include "lists/lists_menu.h"
#include "maintenance/sort_window.h"
#include "platform/drives.h"
#include "shell/startup.h"
#include "store/records.h"
#include "support/full_disk.h"

namespace {

using namespace key;

constexpr int kFiles = 2000;
constexpr int kAreas = 5;

// chattr +i on a host path for the life of the guard; ok() false where the
// file system or the tool does not allow it.
class Immutable {
 public:
  explicit Immutable(std::string path) : path_(std::move(path)) {
    ok_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
  }
  ~Immutable() {
    if (ok_) std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str());
  }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

void PushSpaces(int count) {
  for (int i = 0; i < count; ++i) scripted::PushKeys({' '});
}

bool HasTemporary(const crash::Tree& tree) {
  for (const auto& [path, bytes] : tree)
    if (path.size() > 6 && path.compare(path.size() - 6, 6, ".cvtmp") == 0) return true;
  return false;
}

std::int32_t MasterOfEntry(const std::string& index, std::size_t k) {
  std::int32_t m;
  std::memcpy(&m, index.data() + (k - 1) * kIndexLength + 14, 4);
  return m;
}

class SyntheticBbsTest : public ::testing::Test {
 protected:
  void SetUp() override { crash::CopyTemplate(crash::TemplateRoot(kFiles, kAreas), bbs); }
  TestBbs bbs;
};
class FullDiskAppendTest : public SyntheticBbsTest {};
class ReadOnlyMediaTest : public SyntheticBbsTest {};
class FullFileSystemTest : public SyntheticBbsTest {};

// --- Copying and moving ---------------------------------------------------

struct TransferCase {
  const char* name;
  bool move;
  const char* target;
  int expected;  // a rename needs no space and succeeds
};

TEST(FullDiskTest, CopiesAndMovesKeepTheSourceAndLeaveNoPartialTarget) {
  const TransferCase cases[] = {
      {"copy on one drive", false, "C:\\FILES\\BIG.ZIP", -1},
      {"copy to another drive", false, "D:\\FILES\\BIG.ZIP", -1},
      {"move to another drive", true, "D:\\FILES\\BIG.ZIP", -1},
      {"move on one drive", true, "C:\\FILES\\BIG.ZIP", 0},
  };
  const std::string content(200000, 'b');
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestBbs bbs;
    bbs.MakeDir("IN");
    bbs.MakeDir("FILES");
    bbs.MakeDir("DDRIVE/FILES");
    MapDrive(bbs.s().dos, 'D', bbs.Host("DDRIVE"));
    bbs.WriteFile("IN/BIG.ZIP", content);
    int result;
    {
      FileSizeLimit limit(64 * 1024);
      result = c.move ? MoveFile(bbs.s().dos, "C:\\IN\\BIG.ZIP", c.target)
                      : CopyFile(bbs.s().dos, "C:\\IN\\BIG.ZIP", c.target);
    }
    EXPECT_EQ(result, c.expected);
    std::string target = c.target[0] == 'D' ? "DDRIVE/FILES/BIG.ZIP" : "FILES/BIG.ZIP";
    if (c.expected == 0) {
      EXPECT_EQ(bbs.ReadFile(target), content);
      EXPECT_FALSE(bbs.Exists("IN/BIG.ZIP"));
    } else {
      EXPECT_EQ(bbs.ReadFile("IN/BIG.ZIP"), content);
      EXPECT_FALSE(bbs.Exists(target)) << "a partial target is left";
    }
    EXPECT_FALSE(HasTemporary(crash::ReadTree(bbs.root())));
  }
}

// --- List writing ----------------------------------------------------------

// Every list too big for the limit keeps its old file (or stays missing) and
// gets a message; the lists that fit are written as without a limit.
TEST(FullDiskTest, ListsThatDoNotFitKeepTheirOldFilesAndSaySo) {
  constexpr std::size_t kLimit = 16 * 1024;
  auto writeAllLists = [](TestBbs& bbs) {
    bbs.StartCycle();
    scripted::PushKeys({'5', 'y', 'y', 'y', 'y'});
    PushSpaces(20);
    scripted::PushKeys({kEsc});
    RunUntilKeysRunOut([&] { RunListsMenu(bbs.s()); });
  };
  TestBbs reference;
  crash::CopyTemplate(crash::TemplateRoot(kFiles, kAreas), reference);
  writeAllLists(reference);
  const crash::Tree fresh = crash::ReadTree(reference.root());

  TestBbs bbs;
  crash::CopyTemplate(crash::TemplateRoot(kFiles, kAreas), bbs);
  const crash::Tree before = crash::ReadTree(bbs.root());
  {
    FileSizeLimit limit(kLimit);
    writeAllLists(bbs);
  }
  const crash::Tree now = crash::ReadTree(bbs.root());
  EXPECT_TRUE(SawText("File too large. The old file is kept."));
  EXPECT_FALSE(HasTemporary(now));
  int kept = 0;
  for (const auto& [path, bytes] : fresh) {
    SCOPED_TRACE(path);
    auto old = before.find(path);
    auto found = now.find(path);
    bool backup = path.size() >= 9 && path.compare(path.size() - 9, 9, "FILES.BAK") == 0;
    if (backup) continue;  // a hard link of the old listing
    if (bytes.size() > kLimit) {
      ++kept;
      if (old == before.end()) {
        EXPECT_EQ(found, now.end()) << "a list that did not fit was created";
      } else {
        ASSERT_NE(found, now.end()) << "the old file is gone";
        EXPECT_EQ(found->second, old->second);
      }
    } else {
      ASSERT_NE(found, now.end());
      EXPECT_EQ(found->second, bytes);
    }
  }
  EXPECT_GE(kept, kAreas);  // every FILES.BBS and the catalogue lists
}

// The same on a real full file system: an area's listing directory on a
// small tmpfs that holds the old listing but not a second, new one.
TEST_F(FullFileSystemTest, AListingOnAFullFileSystemKeepsItsOldFileAndSaysSo) {
  const std::string old = bbs.ReadFile("FILES/A001/FILES.BBS");
  SmallTmpfs disk(bbs.Host("FILES/A001"), old.size() + old.size() / 2);
  if (!disk.ok())
    GTEST_SKIP() << "a tmpfs cannot be mounted here; the RLIMIT_FSIZE tests cover this";
  bbs.WriteFile("FILES/A001/FILES.BBS", old);
  ASSERT_EQ(bbs.ReadFile("FILES/A001/FILES.BBS"), old);
  bbs.StartCycle();
  scripted::PushKeys({'2'});
  PushSpaces(3);
  scripted::PushKeys({kEsc});
  RunUntilKeysRunOut([&] { RunListsMenu(bbs.s()); });
  EXPECT_TRUE(SawText("Can't write C:\\FILES\\A001\\FILES.BBS:"));
  EXPECT_TRUE(SawText("No space left on device. The old file is kept."));
  EXPECT_EQ(bbs.ReadFile("FILES/A001/FILES.BBS"), old);
  EXPECT_NE(bbs.ReadFile("FILES/A002/FILES.BBS"),
            crash::ReadTree(crash::TemplateRoot(kFiles, kAreas))["FILES/A002/FILES.BBS"]);
  EXPECT_FALSE(HasTemporary(crash::ReadTree(bbs.root())));
}

// --- Appending -------------------------------------------------------------

// The description file cannot grow past ten more records: the import ends
// with the file error window, and every index entry still has its records.
TEST_F(FullDiskAppendTest, AppendingOnAFullDiskEndsWithAMessageAndKeepsEveryEntryWhole) {
  std::string listing = std::string(10, '\n');
  for (int i = 1; i <= 200; ++i) listing += "FULL" + std::to_string(i) + ".ZIP  new\r\n";
  bbs.WriteFile("FILES/A001/FILES.BBS", listing + bbs.ReadFile("FILES/A001/FILES.BBS"));
  const std::string oldMaster = bbs.ReadFile("CORV/CORVDATA.BBS");
  const std::string oldDescriptions = bbs.ReadFile("CORV/DESCFILE.BBS");
  const std::string oldIndex = bbs.ReadFile("CORV/CORVDATA.IDX");
  bbs.StartCycle();
  for (int i = 0; i < 2 * kAreas; ++i) scripted::PushKeys({kEnter});
  PushSpaces(5);
  int status;
  {
    FileSizeLimit limit(oldDescriptions.size() + 10 * kDescriptionLength);
    status = RunUntilProgramEnds([&] { ImportAllAreas(bbs.s()); });
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(SawText("Can't use DESCFILE.BBS:"));
  EXPECT_TRUE(SawText("File too large. The program ends."));
  const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
  const std::string descriptions = bbs.ReadFile("CORV/DESCFILE.BBS");
  const std::string index = bbs.ReadFile("CORV/CORVDATA.IDX");
  EXPECT_EQ(master.substr(0, oldMaster.size()), oldMaster);
  EXPECT_EQ(descriptions.substr(0, oldDescriptions.size()), oldDescriptions);
  EXPECT_EQ(index.substr(0, oldIndex.size()), oldIndex);
  EXPECT_EQ(index.size(), oldIndex.size() + 10 * kIndexLength);
  const std::size_t records =
      std::min(master.size() / kMasterLength, descriptions.size() / kDescriptionLength);
  for (std::size_t k = 1; k <= index.size() / kIndexLength; ++k) {
    std::int32_t m = MasterOfEntry(index, k);
    ASSERT_TRUE(m >= 1 && static_cast<std::size_t>(m) <= records) << "entry " << k << " -> " << m;
  }
}

// --- Read-only media ---------------------------------------------------------

TEST_F(ReadOnlyMediaTest, AnImmutableDataFileEndsTheProgramWithAMessageAndStaysAsItWas) {
  const std::string before = bbs.ReadFile("CORV/CORVDATA.BBS");
  Immutable guard(bbs.Host("CORV/CORVDATA.BBS"));
  if (!guard.ok()) GTEST_SKIP() << "chattr +i is not available here; root ignores file modes";
  PushSpaces(2);
  int status = RunUntilProgramEnds([&] { PrepareStartupCycle(bbs.s()); });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(SawText("Can't use CORVDATA.BBS:"));
  EXPECT_TRUE(SawText("Operation not permitted. The program ends."));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS"), before);
}

TEST_F(ReadOnlyMediaTest, AnImmutableListingIsKeptWithAMessageAndTheOtherAreasAreWritten) {
  const std::string locked = bbs.ReadFile("FILES/A002/FILES.BBS");
  const std::string other = bbs.ReadFile("FILES/A001/FILES.BBS");
  Immutable guard(bbs.Host("FILES/A002/FILES.BBS"));
  if (!guard.ok()) GTEST_SKIP() << "chattr +i is not available here; root ignores file modes";
  bbs.StartCycle();
  scripted::PushKeys({'2'});
  PushSpaces(3);
  scripted::PushKeys({kEsc});
  RunUntilKeysRunOut([&] { RunListsMenu(bbs.s()); });
  EXPECT_TRUE(SawText("Can't write C:\\FILES\\A002\\FILES.BBS:"));
  EXPECT_TRUE(SawText("Operation not permitted. The old file is kept."));
  EXPECT_EQ(bbs.ReadFile("FILES/A002/FILES.BBS"), locked);
  EXPECT_NE(bbs.ReadFile("FILES/A001/FILES.BBS"), other);
  EXPECT_EQ(bbs.ReadFile("FILES/A001/FILES.BAK"), other);
  EXPECT_FALSE(HasTemporary(crash::ReadTree(bbs.root())));
}

// With the start-up directory immutable no file can be created or replaced
// in it: saving the configuration says so and goes back; the sort, which
// replaces the index, ends with the file error window. Nothing changes.
TEST_F(ReadOnlyMediaTest, AnImmutableStartUpDirectoryRefusesWritesWithAMessageAndKeepsEveryFile) {
  const crash::Tree before = crash::ReadTree(bbs.root());
  bbs.StartCycle();
  Immutable guard(bbs.Host("CORV"));
  if (!guard.ok()) GTEST_SKIP() << "chattr +i is not available here; root ignores file modes";

  scripted::PushKeys({kEnter, kCtrlEnd});
  scripted::PushText("Joe Bloggs");
  scripted::PushKeys({kEnter, kEsc, ' '});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { GeneralConfigEditor(bbs.s()); }));
  EXPECT_TRUE(SawText("CORVANTI.CNF could not be written:"));
  EXPECT_TRUE(SawText("The file on disk is unchanged."));

  PushSpaces(2);
  EXPECT_EQ(RunUntilProgramEnds([&] { SortMasterFile(bbs.s()); }), 1);
  EXPECT_TRUE(SawText("Can't use CORVDATA.IDX:"));
  EXPECT_TRUE(crash::ReadTree(bbs.root()) == before);
}

}  // namespace

#include "copy_move/copy_move_fixture.h"

namespace {

// The copy/move screen with a file that passes the free-space check but does
// not fit when written: the error window, the source kept, no partial
// target, and the files before and after it transferred.
class FullDiskCopyMoveTest : public CopyMoveTest {
 protected:
  void Transfer(KeyCode command, const std::string& bigPath, const std::string& bigTarget) {
    bbs.MakeDir("DDRIVE/FILES");
    MapDrive(bbs.s().dos, 'D', bbs.Host("DDRIVE"));
    const std::string big(200000, 'b');
    WriteDatabase({OnLine("SMALL1.ZIP", std::string(100, 's')), OnLine("BIG.ZIP", big, bigPath),
                   OnLine("SMALL2.ZIP", std::string(100, 't'))});
    {
      FileSizeLimit limit(64 * 1024);
      Run({command, 'n', kEsc, 's', ' ', ' '});
    }
    EXPECT_TRUE(SawText("ERROR!  File Was Not Copied!"));
    EXPECT_EQ(bbs.ReadFile("IN/BIG.ZIP"), big);
    EXPECT_FALSE(bbs.Exists(bigTarget)) << "a partial target is left";
    EXPECT_EQ(bbs.ReadFile("FILES/SMALL1.ZIP"), std::string(100, 's'));
    EXPECT_EQ(bbs.ReadFile("FILES/SMALL2.ZIP"), std::string(100, 't'));
    EXPECT_EQ(bbs.Exists("IN/SMALL1.ZIP"), command == 'c');
    EXPECT_FALSE(HasTemporary(crash::ReadTree(bbs.root())));
  }
};

TEST_F(FullDiskCopyMoveTest, ACopyThatDoesNotFitIsReportedAndTheSourceKept) {
  Transfer('c', "C:\\FILES\\", "FILES/BIG.ZIP");
}

TEST_F(FullDiskCopyMoveTest, AMoveToAFullDriveIsReportedAndTheSourceKept) {
  Transfer('M', "D:\\FILES\\", "DDRIVE/FILES/BIG.ZIP");
}

}  // namespace
