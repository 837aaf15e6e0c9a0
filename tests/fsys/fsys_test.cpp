// File and directory services over the drive map of a temporary drive C:.
#include "fsys/fsys.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>

#include "store/data_file.h"
#include "support/test_bbs.h"

namespace {

// Sets up a temporary host tree that stands for drive C: and calls the file services on it with
// DOS paths. Most tests create files through bbs with host paths, run a service through dos(),
// then check its answer or the host tree. Stamp and MTime set and read modification times on the
// host side, so that date fields and kept stamps can be compared. The tests after the fixture's
// own build a TestBbs themselves or, for the text routines, need none.
class FsysTest : public ::testing::Test {
 protected:
  DosSystem& dos() { return bbs.s().dos; }
  void Stamp(const std::string& relative, int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0, so March 1994 is stored as 94 and 2.
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
    // With tm_isdst at -1, mktime works out daylight saving itself, so the hour given is the local
    // hour a search later reports.
    tm.tm_hour = hour, tm.tm_min = minute, tm.tm_isdst = -1;
    utimbuf times{mktime(&tm), mktime(&tm)};
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
    // file's old stamp.
    ASSERT_EQ(utime(bbs.Host(relative).c_str(), &times), 0);
  }
  // A file that cannot be examined gives 0, so two missing files compare equal. Tests that compare
  // stamps therefore need a separate check that the file is there.
  time_t MTime(const std::string& hostPath) {
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 ? st.st_mtime : 0;
  }
  TestBbs bbs;
};

TEST_F(FsysTest, ResolvesCaseInsensitivelyWithExactMatchFirst) {
  bbs.MakeDir("Files/Games");
  bbs.WriteFile("Files/Games/Maze.zip", "m");
  EXPECT_TRUE(FileExists(dos(), "C:\\FILES\\GAMES\\MAZE.ZIP"));
  EXPECT_TRUE(FileExists(dos(), "c:\\files\\games\\maze.zip"));
  EXPECT_EQ(HostPathOf(dos(), "C:\\FILES\\GAMES\\MAZE.ZIP"), bbs.Host("Files/Games/Maze.zip"));
  // Both spellings now lie side by side on the case-sensitive host. The same DOS path that found
  // Maze.zip above must now pick the exact match.
  bbs.WriteFile("Files/Games/MAZE.ZIP", "M");
  EXPECT_EQ(HostPathOf(dos(), "C:\\FILES\\GAMES\\MAZE.ZIP"), bbs.Host("Files/Games/MAZE.ZIP"));
  // "." and ".." are honoured but never climb above the drive's root.
  EXPECT_TRUE(FileExists(dos(), "C:\\..\\..\\FILES\\.\\GAMES\\MAZE.ZIP"));
  EXPECT_EQ(HostPathOf(dos(), "C:\\..\\.."), bbs.root());
  // Relative to the current directory C:\CORV.
  bbs.WriteFile("CORV/HERE.TXT", "h");
  EXPECT_TRUE(FileExists(dos(), "HERE.TXT"));
  EXPECT_TRUE(FileExists(dos(), "..\\CORV\\HERE.TXT"));
  EXPECT_FALSE(FileExists(dos(), "Q:\\HERE.TXT"));
  EXPECT_FALSE(FileExists(dos(), ""));
}

// A listed directory answers as path resolution does, for every spelling,
// and follows the names a run adds or removes.
TEST_F(FsysTest, ListedDirectoryPicksTheSpellingsPathResolutionPicks) {
  bbs.MakeDir("Files/Games");
  for (const char* name : {"Maze.zip", "MAZE.ZIP", "chess.arj", "Go.Lzh"})
    bbs.WriteFile(std::string("Files/Games/") + name, "x");
  // NEW.ZIP is not on disk, so the loop also compares the host path that each side forms for a
  // missing name.
  const ListedDirectory listed = ListedDirectory::Of(dos(), "c:\\files\\GAMES\\");
  EXPECT_EQ(listed.host(), bbs.Host("Files/Games"));
  for (const char* name : {"MAZE.ZIP", "Maze.zip", "maze.zip", "CHESS.ARJ", "chess.arj", "GO.LZH",
                           "go.lzh", "NEW.ZIP", "new.zip"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("C:\\FILES\\GAMES\\") + name;
    EXPECT_EQ(listed.HostPathOf(name), HostPathOf(dos(), path));
    EXPECT_EQ(listed.Holds(name), FileExists(dos(), path));
  }
  // The changes go to a copy and touch no file: NEW.ZIP is held although it was never created,
  // which shows that answers come from the list and not from a fresh look at the disk.
  ListedDirectory changed = listed;
  changed.Add("NEW.ZIP");
  EXPECT_TRUE(changed.Holds("new.zip"));
  EXPECT_EQ(changed.HostPathOf("new.zip"), bbs.Host("Files/Games/NEW.ZIP"));
  changed.Remove("Go.Lzh");
  EXPECT_FALSE(changed.Holds("GO.LZH"));
  // Remove takes out just this spelling. Maze.zip is still listed, so the same question is now
  // answered by the other file.
  changed.Remove("MAZE.ZIP");
  EXPECT_TRUE(changed.Holds("MAZE.ZIP"));
  EXPECT_EQ(changed.HostPathOf("MAZE.ZIP"), bbs.Host("Files/Games/Maze.zip"));
  // A directory that does not exist still gives a usable list: it holds nothing, but forms the
  // same path as plain resolution.
  const ListedDirectory missing = ListedDirectory::Of(dos(), "C:\\NOWHERE\\");
  EXPECT_FALSE(missing.Holds("MAZE.ZIP"));
  EXPECT_EQ(missing.HostPathOf("MAZE.ZIP"), HostPathOf(dos(), "C:\\NOWHERE\\MAZE.ZIP"));
}

// Of several spellings of one name the first added answers, and the next
// takes its place when it goes, whichever order they are removed in.
TEST_F(FsysTest, ListedDirectoryKeepsTheOrderOfSpellingsOfOneName) {
  bbs.MakeDir("EMPTY");
  ListedDirectory listed = ListedDirectory::Of(dos(), "C:\\EMPTY\\");
  for (const char* name : {"Maze.Zip", "mAZE.zip", "MaZe.ZiP"}) listed.Add(name);
  const auto answer = [&] { return listed.HostPathOf("MAZE.ZIP"); };
  EXPECT_EQ(answer(), bbs.Host("EMPTY/Maze.Zip"));
  // Removing a spelling that is not the current answer must leave the answer alone, yet it must
  // not come back later when its turn would have come.
  listed.Remove("mAZE.zip");
  EXPECT_EQ(answer(), bbs.Host("EMPTY/Maze.Zip"));
  listed.Remove("Maze.Zip");
  EXPECT_EQ(answer(), bbs.Host("EMPTY/MaZe.ZiP"));
  // Added again, Maze.Zip queues behind MaZe.ZiP instead of regaining its old first place; it
  // answers only once MaZe.ZiP is removed.
  listed.Add("Maze.Zip");
  listed.Remove("MaZe.ZiP");
  EXPECT_EQ(answer(), bbs.Host("EMPTY/Maze.Zip"));
  listed.Remove("Maze.Zip");
  EXPECT_FALSE(listed.Holds("maze.zip"));
}

TEST_F(FsysTest, DirectorySearchShowsOnly83NamesInUpperCase) {
  bbs.MakeDir("IN/SUBDIR");
  // Only three of these fit 8.3: toolongname has 11 characters before the dot, A.B.C has two dots,
  // .hidden has nothing before its dot, and the long name has blanks.
  for (const char* name : {"GOOD.ZIP", "lower.txt", "Long File Name.zip", "toolongname.zip",
                           "A.B.C", ".hidden", "NOEXT"})
    bbs.WriteFile(std::string("IN/") + name, "1234");
  FindEntry e;
  std::vector<std::string> names;
  // The entry carries the search from FindFirst to FindNext, so the same object must be passed on.
  // A result of 0 means that an entry was filled in.
  for (int r = FindFirst(dos(), e, "C:\\IN\\*.*", 32); r == 0; r = FindNext(dos(), e))
    names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // Names come back padded with blanks to 12 characters; GOOD.ZIP has 8 and gets 4 more.
  // Comparisons with unpadded names would fail.
  EXPECT_EQ(names, (std::vector<std::string>{"GOOD.ZIP    ", "LOWER.TXT   ", "NOEXT       "}));
  EXPECT_EQ(CountFiles(dos(), "C:\\IN\\*.*", 32), 3);
  EXPECT_EQ(CountFiles(dos(), "C:\\IN\\*.ZIP", 32), 1);
  EXPECT_EQ(CountFiles(dos(), "C:\\IN\\G???.*", 0), 1);
  EXPECT_EQ(CountFiles(dos(), "C:\\IN\\*", 0), 1);  // "*" alone matches names without extension
  // Attribute 16 lets SUBDIR in beside the three files, hence 4 where 32 gave 3.
  EXPECT_EQ(CountFiles(dos(), "C:\\IN\\*.*", 16), 4);
  EXPECT_EQ(CountFiles(dos(), "C:\\MISSING\\*.*", 32), 0);
  // An empty pattern is an error, -1, and differs from a missing directory, which merely counts 0.
  EXPECT_EQ(CountFiles(dos(), "", 32), -1);
  EXPECT_EQ(FindFirst(dos(), e, "", 32), -1);
  EXPECT_NE(FindFirst(dos(), e, "C:\\IN\\*.EXE", 32), 0);
}

TEST_F(FsysTest, FindEntryFields) {
  bbs.MakeDir("IN");
  bbs.WriteFile("IN/OLD.ZIP", std::string(1500, 'z'));
  Stamp("IN/OLD.ZIP", 1994, 3, 5, 9, 7);
  bbs.WriteFile("IN/NEW.ZIP", "n");
  Stamp("IN/NEW.ZIP", 2003, 11, 30, 23, 59);
  FindEntry e;
  ASSERT_EQ(FindFirst(dos(), e, "C:\\IN\\OLD.ZIP", 32), 0);
  EXPECT_EQ(e.name, "OLD.ZIP     ");
  EXPECT_EQ(e.dateText, "03/05/94");
  EXPECT_EQ(e.timeText, "09:07");
  EXPECT_EQ(e.size, 1500);
  EXPECT_EQ(e.attributes, 32);
  EXPECT_EQ(e.month, 3);
  EXPECT_EQ(e.day, 5);
  EXPECT_EQ(e.year, 94);
  EXPECT_EQ(e.hour, 9);
  EXPECT_EQ(e.minute, 7);
  ASSERT_EQ(FindFirst(dos(), e, "C:\\IN\\NEW.ZIP", 32), 0);
  EXPECT_EQ(e.dateText, "11/30/03");
  // The year field counts from 1900 and does not wrap: 2003 gives 103, while dateText shows just
  // the last two digits, 03.
  EXPECT_EQ(e.year, 103);
  EXPECT_NE(FindNext(dos(), e), 0);
}

TEST_F(FsysTest, CopyAndMoveKeepTheStamp) {
  bbs.MakeDir("IN");
  bbs.MakeDir("OUT");
  bbs.WriteFile("IN/A.ZIP", std::string(5000, 'a'));
  Stamp("IN/A.ZIP", 1994, 3, 5, 9, 7);
  ASSERT_EQ(CopyFile(dos(), "C:\\IN\\A.ZIP", "C:\\OUT\\A.ZIP"), 0);
  EXPECT_EQ(bbs.ReadFile("OUT/A.ZIP"), std::string(5000, 'a'));
  EXPECT_EQ(MTime(bbs.Host("OUT/A.ZIP")), MTime(bbs.Host("IN/A.ZIP")));
  // An existing target of the same drive makes a move fail with nothing changed.
  EXPECT_EQ(MoveFile(dos(), "C:\\IN\\A.ZIP", "C:\\OUT\\A.ZIP"), -1);
  EXPECT_TRUE(bbs.Exists("IN/A.ZIP"));
  ASSERT_EQ(MoveFile(dos(), "C:\\IN\\A.ZIP", "C:\\OUT\\B.ZIP"), 0);
  EXPECT_FALSE(bbs.Exists("IN/A.ZIP"));
  EXPECT_EQ(MTime(bbs.Host("OUT/B.ZIP")), MTime(bbs.Host("OUT/A.ZIP")));
  EXPECT_EQ(CopyFile(dos(), "C:\\IN\\NONE.ZIP", "C:\\OUT\\N.ZIP"), -1);
  EXPECT_FALSE(bbs.Exists("OUT/N.ZIP"));
  EXPECT_EQ(CopyFile(dos(), "C:\\OUT\\B.ZIP", "C:\\OUT\\B.ZIP"), -1);  // onto itself
  // A copy that emptied its target before reading the source would have lost the 5000 bytes here.
  EXPECT_EQ(bbs.ReadFile("OUT/B.ZIP").size(), 5000u);
  EXPECT_EQ(CopyFile(dos(), "", "C:\\OUT\\X"), -1);
}

TEST_F(FsysTest, MoveAcrossDrivesCopiesThenDeletes) {
  bbs.MakeDir("FLOPPY");
  // Drive A: is a directory inside the tree of C:, so one host file system serves both letters.
  // Different letters are what make this a move across drives.
  MapDrive(dos(), 'A', bbs.Host("FLOPPY"));
  bbs.WriteFile("FLOPPY/DISK.ZIP", "from a floppy");
  Stamp("FLOPPY/DISK.ZIP", 1996, 7, 1, 12, 0);
  // The stamp is read before the move because the source is gone afterwards.
  time_t stamp = MTime(bbs.Host("FLOPPY/DISK.ZIP"));
  ASSERT_EQ(MoveFile(dos(), "A:\\DISK.ZIP", "C:\\CORV\\DISK.ZIP"), 0);
  EXPECT_FALSE(bbs.Exists("FLOPPY/DISK.ZIP"));
  EXPECT_EQ(bbs.ReadFile("CORV/DISK.ZIP"), "from a floppy");
  EXPECT_EQ(MTime(bbs.Host("CORV/DISK.ZIP")), stamp);
}

// A copy that hits the file size limit fails, keeps the source and leaves no target.
TEST_F(FsysTest, ShortWriteFailsCleanly) {
  bbs.MakeDir("OUT");
  bbs.WriteFile("BIG.DAT", std::string(200000, 'b'));
  bbs.WriteFile("OUT/BIG.DAT", "old target");
  // The file size limit holds for a whole process, and a lowered hard limit cannot normally be
  // raised again. A child takes it on so that the test program keeps its own.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default, writing past the limit kills the process with SIGXFSZ. When the signal is
    // ignored, the write fails with an error that CopyFile can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    int copy = CopyFile(dos(), "C:\\BIG.DAT", "C:\\OUT\\BIG.DAT");
    int move = MoveFile(dos(), "C:\\BIG.DAT", "C:\\BIG2.DAT");  // same drive: a rename, no limit
    // D: leads to OUT, so the next move has to copy 200000 bytes against a limit of 65536 and
    // fails, whereas the rename before it wrote no data.
    MapDrive(dos(), 'D', bbs.Host("OUT"));
    int cross = MoveFile(dos(), "C:\\BIG2.DAT", "D:\\MOVED.DAT");
    // _exit skips destructors and exit handlers, so the child does not tear down the fixture whose
    // files the parent checks next. The exit code is the only result passed back.
    _exit(copy == -1 && move == 0 && cross == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bbs.ReadFile("OUT/BIG.DAT"), "old target");
  // The child's rename happened on the shared disk, so the parent finds the source of the failed
  // move under its new name, whole.
  EXPECT_EQ(bbs.ReadFile("BIG2.DAT").size(), 200000u);
  EXPECT_FALSE(bbs.Exists("OUT/MOVED.DAT"));
  EXPECT_FALSE(bbs.Exists("OUT/MOVED.DAT.cvtmp"));
  EXPECT_FALSE(bbs.Exists("OUT/BIG.DAT.cvtmp"));
}

TEST_F(FsysTest, ExistenceTests) {
  bbs.MakeDir("BBS2");
  bbs.WriteFile("PLAIN", "x");
  // In both columns 0 means yes and -1 means no. DirExists answers yes for the plain file too, and
  // no for a path ending in a backslash; FileExists answers yes for directories in either
  // spelling.
  struct Case {
    const char* path;
    int dir, file;
  } cases[] = {{"C:\\BBS2", 0, 0},    {"C:\\PLAIN", 0, 0},  {"C:\\", -1, 0},
               {"C:\\BBS2\\", -1, 0}, {"C:\\NONE", -1, -1}, {"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(DirExists(dos(), c.path), c.dir == 0) << c.path;
    EXPECT_EQ(FileExists(dos(), c.path), c.file == 0) << c.path;
  }
}

TEST_F(FsysTest, DrivesDirectoriesAndFreeSpace) {
  EXPECT_EQ(CurrentDrive(dos()), "C:");
  // The current directory is given without drive or leading backslash, so the root is an empty
  // string, as seen further down.
  EXPECT_EQ(CurrentDir(dos()), "CORV");
  EXPECT_EQ(MakeDir(dos(), "C:\\NEWDIR"), 0);
  EXPECT_EQ(MakeDir(dos(), "C:\\NEWDIR"), -1);
  // Only the last part of a path is created; a missing parent is a failure.
  EXPECT_EQ(MakeDir(dos(), "C:\\NOPARENT\\CHILD"), -1);
  EXPECT_EQ(ChangeDir(dos(), "C:\\NEWDIR"), 0);
  EXPECT_EQ(CurrentDir(dos()), "NEWDIR");
  EXPECT_EQ(ChangeDir(dos(), "C:\\"), 0);
  EXPECT_EQ(CurrentDir(dos()), "");
  EXPECT_EQ(ChangeDir(dos(), "C:\\GONE"), -1);
  // Selecting a drive that is not mapped changes nothing and reports nothing.
  SelectDrive(dos(), "Q");
  EXPECT_EQ(CurrentDrive(dos()), "C:");
  EXPECT_GT(DiskFreeBytes(dos(), "C"), 0);
  // Here the drive letter must be upper case, unlike in paths, where c: works as well.
  EXPECT_EQ(DiskFreeBytes(dos(), "c"), -1);
  EXPECT_EQ(DiskFreeBytes(dos(), "Q"), -1);
  EXPECT_EQ(DiskFreeBytes(dos(), ""), -1);
  bbs.WriteFile("S.TXT", "s");
  // The arguments run hour, minute, second, month, day, year: 10:20:30 on 12/22/2026.
  EXPECT_EQ(SetHostFileStamp(bbs.Host("S.TXT"), 10, 20, 30, 12, 22, 2026), 0);
  FindEntry e;
  ASSERT_EQ(FindFirst(dos(), e, "C:\\S.TXT", 0), 0);
  EXPECT_EQ(e.dateText, "12/22/26");
  EXPECT_EQ(e.timeText, "10:20");
  EXPECT_NE(SetHostFileStamp(bbs.Host("NONE.TXT"), 1, 2, 3, 4, 5, 2000), 0);
}

TEST(TextRoutinesTest, Table) {
  // Positions count from 1. The backslashes stand at 3, 7 and 13, so the first from the right is
  // 13, the second 7, and a fourth does not exist.
  EXPECT_EQ(FindCharFromRight("C:\\BBS\\FILES\\", "\\", 1), 13);
  EXPECT_EQ(FindCharFromRight("C:\\BBS\\FILES\\", "\\", 2), 7);
  EXPECT_EQ(FindCharFromRight("C:\\BBS\\FILES\\", "\\", 4), -1);
  EXPECT_EQ(FindCharFromRight("", "\\", 1), -1);
  EXPECT_EQ(FindCharFromRight("ABC", "", 1), -1);
  EXPECT_EQ(FindCharFromRight("ABC", "A", 0), -1);
  std::string t = "C:/BBS/";
  ReplaceChar(t, "/", "\\");
  EXPECT_EQ(t, "C:\\BBS\\");
  // The search text is two backslashes, which never stand side by side in t, so nothing changes.
  // Matching on its first character alone would have turned each backslash into a slash.
  ReplaceChar(t, "\\\\", "/");
  EXPECT_EQ(t, "C:\\BBS\\");
}

}  // namespace

namespace {

TEST(KeepAsBackupTest, BackupKeepsTheOldContentsWhenTheFileIsReplaced) {
  TestBbs bbs;
  DosSystem& dos = bbs.s().dos;
  bbs.MakeDir("AREA");
  bbs.WriteFile("AREA/FILES.BBS", "old listing");
  bbs.WriteFile("AREA/FILES.BAK", "older listing");
  ASSERT_EQ(KeepAsBackup(dos, "C:\\AREA\\FILES.BBS", "C:\\AREA\\FILES.BAK"), 0);
  EXPECT_EQ(bbs.ReadFile("AREA/FILES.BAK"), "old listing");
  // The new contents must not reach the backup. If both names shared one file on disk, writing in
  // place would change the backup too.
  ASSERT_EQ(ReplaceFileContents(bbs.Host("AREA/FILES.BBS"), "new listing"), 0);
  EXPECT_EQ(bbs.ReadFile("AREA/FILES.BBS"), "new listing");
  EXPECT_EQ(bbs.ReadFile("AREA/FILES.BAK"), "old listing");
  EXPECT_EQ(KeepAsBackup(dos, "C:\\AREA\\NONE.BBS", "C:\\AREA\\X.BAK"), -1);
  EXPECT_EQ(KeepAsBackup(dos, "C:\\AREA\\FILES.BBS", "C:\\AREA\\FILES.BBS"), -1);
  EXPECT_FALSE(bbs.Exists("AREA/X.BAK"));
}

}  // namespace

namespace {

TEST(CountThenFindTest, FindFirstAfterCountSeesTheSameEntriesUnlessAFileChanged) {
  TestBbs bbs;
  DosSystem& dos = bbs.s().dos;
  bbs.MakeDir("IN");
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) bbs.WriteFile(std::string("IN/") + n, "x");
  ASSERT_EQ(CountFiles(dos, "C:\\IN\\*.*", 32), 3);
  FindEntry e;
  int seen = 0;
  for (int r = FindFirst(dos, e, "C:\\IN\\*.*", 32); r == 0; r = FindNext(dos, e)) ++seen;
  EXPECT_EQ(seen, 3);
  // This count comes just before the deletion on purpose: entries remembered from it would be
  // stale, and the search that follows must find 2 files, not 3.
  ASSERT_EQ(CountFiles(dos, "C:\\IN\\*.*", 32), 3);
  ASSERT_EQ(DeleteFile(dos, "C:\\IN\\B.ZIP"), 0);
  seen = 0;
  for (int r = FindFirst(dos, e, "C:\\IN\\*.*", 32); r == 0; r = FindNext(dos, e)) ++seen;
  EXPECT_EQ(seen, 2);
  // A count leaves no search in progress of its own.
  ASSERT_EQ(CountFiles(dos, "C:\\IN\\*.*", 32), 2);
  EXPECT_NE(FindNext(dos, e), 0);
}

}  // namespace
