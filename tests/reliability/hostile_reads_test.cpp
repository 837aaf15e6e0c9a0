// What the batch commands and the screens read from a tree strangers can
// write: an upload that is a symbolic link is no file, nothing but a regular
// file is opened (a FIFO in place of a listing or an archive is refused at
// once), no path leads out of its drive, one bad area does not stop the
// others, and a job that only reads needs no write access.
//
// Each row plants something, runs a real command (the whole command line, in
// a child with a time limit) and says what must hold afterwards. The tests
// run as root, which write permissions do not stop: the read-only rows check
// instead that the files were opened for reading only (their access mode,
// their unchanged stamps); tests/e2e/hostile_user.sh runs the same as an
// ordinary user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../adding/adding_fixture.h"
#include "adding/add_files.h"
#include "cli/command_line.h"
#include "cli/command_session.h"
#include "jobs/adding/archive_description.h"
#include "platform/archive.h"
#include "platform/drives.h"
#include "platform/host_files.h"
#include "platform/scripted_device.h"
#include "support/command_words.h"
#include "support/hostile_tree.h"
#include "support/temp_bbs.h"
#include "viewer/archive_docs.h"
#include "viewer/text_viewer.h"

namespace {

// What a command left: whether it ended in time, its exit status, its log.
struct Ran {
  bool finished = false;
  int status = -1;
  std::string log;
};

// The whole text of a stream, which is closed.
std::string Drain(std::FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Runs a command line on the BBS as the program would (C: mapped through
// the environment, the start-up directory the working directory), in a
// child that must end within the limit.
Ran RunLimited(TempBbs& bbs, const std::vector<std::string>& given, double seconds = 1.0) {
  const std::vector<std::string> words = WithEveryFileOldEnough(given);
  std::FILE* log = std::tmpfile();
  Ran ran;
  ran.finished = hostile::FinishesWithin(
      seconds,
      [&] {
        ::setenv("CORVANTILE_DRIVE_C", bbs.root().c_str(), 1);
        const int status = RunCommandLine(words, log, log);
        std::fflush(log);
        return status;
      },
      &ran.status);
  ran.log = Drain(log);
  return ran;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct timespec StampOf(const std::string& host) {
  struct stat st {};
  ::lstat(host.c_str(), &st);
  return st.st_mtim;
}

bool SameStamp(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Two areas, each with its own directory and listing, an upload directory,
// and a root-only file outside the drive: the tree every row starts from.
struct HostileBbs {
  HostileBbs() : tree(bbs) {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Uploads", "C:\\FILES\\ONE\\FILES.BBS", "C:\\FILES\\ONE\\", '0'},
                    {"Games", "C:\\FILES\\TWO\\FILES.BBS", "C:\\FILES\\TWO\\", '0'}});
    for (const char* dir : {"FILES", "FILES/ONE", "FILES/TWO", "UPLOAD"}) bbs.MakeDir(dir);
    secret = tree.Victim("SHADOW", "root:secret-hash\n", 0600);
  }
  std::string Database() const { return bbs.ReadFile("CORV/CORVDATA.BBS"); }

  TempBbs bbs;
  hostile::HostileTree tree;
  std::string secret;
};

class HostileReadsTest : public ::testing::Test {
 protected:
  std::string Database() const { return h.Database(); }

  HostileBbs h;
  TempBbs& bbs = h.bbs;
  hostile::HostileTree& tree = h.tree;
};

// --- uploads that are symbolic links ---

// One row: the command over C:\UPLOAD holding KEYS.TXT as a link to a
// root-only file outside the drive, and what must hold afterwards.
struct LinkRow {
  const char* name;
  std::vector<std::string> command;
  bool recordFirst;  // KEYS.TXT was added while it was a file, then replaced by the link
  const char* logged;
};

TEST(HostileLinksTest, AnUploadThatIsASymbolicLinkIsNoFile) {
  constexpr const char* kPassedOver = "passed over KEYS.TXT: a symbolic link, not a file";
  const LinkRow rows[] = {
      {"add",
       {"add", "C:\\UPLOAD", "--area", "1"},
       false,
       "passed over KEYS.TXT: a symbolic link, not a file"},
      {"copy", {"copy", "C:\\UPLOAD"}, true, kPassedOver},
      {"copy --stamp", {"copy", "C:\\UPLOAD", "--stamp"}, true, kPassedOver},
      {"copy --overwrite", {"copy", "C:\\UPLOAD", "--overwrite"}, true, kPassedOver},
      {"move", {"move", "C:\\UPLOAD"}, true, kPassedOver},
      {"move --stamp", {"move", "C:\\UPLOAD", "--stamp"}, true, kPassedOver},
  };
  for (const LinkRow& row : rows) {
    SCOPED_TRACE(row.name);
    HostileBbs fresh;  // every row on a tree of its own
    TempBbs& b = fresh.bbs;
    b.WriteFile("UPLOAD/REAL.TXT", "a real upload");
    if (row.recordFirst) {
      b.WriteFile("UPLOAD/KEYS.TXT", "harmless at first");
      ASSERT_EQ(RunLimited(b, {"add", "C:\\UPLOAD", "--area", "1"}).status, 0);
      ASSERT_TRUE(Contains(fresh.Database(), "KEYS.TXT"));
    }
    ::utimensat(AT_FDCWD, fresh.secret.c_str(), nullptr, 0);
    const struct timespec secretStamp = StampOf(fresh.secret);
    fresh.tree.Symlink("UPLOAD/KEYS.TXT", fresh.secret);

    const Ran ran = RunLimited(b, row.command);
    ASSERT_TRUE(ran.finished);
    EXPECT_TRUE(Contains(ran.log, row.logged)) << ran.log;
    EXPECT_TRUE(fresh.tree.VictimsUnchanged());
    EXPECT_TRUE(SameStamp(StampOf(fresh.secret), secretStamp)) << "the link's target was stamped";
    // Nothing published, nothing moved: the area holds the real upload only.
    struct stat st;
    EXPECT_NE(::lstat(b.Host("FILES/ONE/KEYS.TXT").c_str(), &st), 0) << ran.log;
    ASSERT_EQ(::lstat(b.Host("UPLOAD/KEYS.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (!row.recordFirst) {
      EXPECT_FALSE(Contains(fresh.Database(), "KEYS.TXT"));
      EXPECT_TRUE(Contains(fresh.Database(), "REAL.TXT"));
    } else {
      EXPECT_EQ(b.ReadFile("FILES/ONE/REAL.TXT"), "a real upload") << ran.log;
    }
    EXPECT_TRUE(fresh.tree.Strangers().empty());
  }
}

// The review of the full-screen Add: the link is never offered, and the
// pass's progress line says that it was passed over.
TEST(HostileLinksTest, TheAddScreenPassesALinkOverWithANotice) {
  adding_test::AddingBbs b;
  hostile::HostileTree tree(b.bbs);
  b.MakeFile("UP/REAL.ZIP");
  tree.Symlink("UP/KEYS.TXT", tree.Victim("SHADOW", "root:secret\n"));
  adding_test::Keys({'d'});
  adding_test::TypePath("C:\\UP");
  adding_test::Keys({key::kEnter});  // REAL.ZIP, the only file reviewed
  AddFiles(b.s(), b.run);
  EXPECT_EQ(adding_test::NewNames(b.run), std::vector<std::string>{"REAL.ZIP"});
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_FALSE(adding_test::WaitsShowing(5, 41, "1 link passed over (not files)").empty());
  EXPECT_TRUE(tree.VictimsUnchanged());
}

// --- what is not a regular file ---

TEST_F(HostileReadsTest, AFifoListingIsRefusedAtOnceAndTheOtherAreasAreImported) {
  tree.Fifo("FILES/ONE/FILES.BBS");
  bbs.WriteFile("FILES/TWO/FILES.BBS", "GAME.ZIP     A game\r\n");
  bbs.WriteFile("FILES/TWO/GAME.ZIP", "PK");
  const Ran ran = RunLimited(bbs, {"import", "--listings-only"});
  ASSERT_TRUE(ran.finished) << "import waited on the FIFO";
  EXPECT_EQ(ran.status, exit_status::kErrors);
  EXPECT_TRUE(Contains(ran.log, "can't read C:\\FILES\\ONE\\FILES.BBS: Not a regular file"))
      << ran.log;
  EXPECT_TRUE(Contains(Database(), "GAME.ZIP"));
  // The next nightly run is not locked out.
  EXPECT_TRUE(RunLimited(bbs, {"import", "--listings-only"}).finished);
}

TEST_F(HostileReadsTest, AFifoConfigurationIsNeverWaitedOn) {
  tree.Fifo("CORV/CORVANTI.CNF");
  const Ran ran = RunLimited(bbs, {"check"});
  ASSERT_TRUE(ran.finished) << "the command waited on the FIFO";
  EXPECT_NE(ran.status, exit_status::kDone);
}

TEST_F(HostileReadsTest, AFifoArchiveGivesNoDescriptionAtOnce) {
  for (const char* name : {"PACK.ZIP", "PACK.LZH", "PACK.ARJ"}) {
    SCOPED_TRACE(name);
    tree.Fifo(std::string("UPLOAD/") + name);
    const DescriptionSource source{KindOfArchive(name), std::string("C:\\UPLOAD\\") + name, name};
    const std::string scratch = bbs.Host("CORV");
    int status = -1;
    ASSERT_TRUE(hostile::FinishesWithin(
        1.0,
        [&] {
          const ImportedDescription d = ReadArchiveDescription(bbs.s().dos, source, scratch);
          const ArchiveListing listing = ListArchive(source.kind, bbs.Host("UPLOAD/") + name, "");
          return d.read || listing.error != ArchiveError::cannotOpen ? 1 : 0;
        },
        &status));
    EXPECT_EQ(status, 0);
  }
}

TEST_F(HostileReadsTest, TheArchiveViewerAndTheTextViewerRefuseAFifo) {
  tree.Fifo("UPLOAD/PACK.ZIP");
  tree.Fifo("UPLOAD/READ.ME");
  scripted::PushText("q\r");  // leaves the empty pick list
  int status = -1;
  ASSERT_TRUE(hostile::FinishesWithin(
      1.0,
      [&] {
        bbs.s().con.SetPages(3, 3);
        ViewArchiveDocs(bbs.s(), "C:\\UPLOAD\\", "PACK.ZIP", 14, 1, 3, 3, 1);
        return LoadViewerLines(bbs.Host("UPLOAD/READ.ME")).empty() ? 0 : 1;
      },
      &status))
      << "the viewer waited on the FIFO";
  EXPECT_EQ(status, 0);
}

TEST(HostFilesTest, OnlyARegularFileOpensAndALinkOnlyWhenAllowed) {
  TempBbs bbs;
  hostile::HostileTree tree(bbs);
  bbs.WriteFile("PLAIN.TXT", "plain");
  tree.Fifo("PIPE.TXT");
  tree.Socket("SOCK.TXT");
  tree.Symlink("LINK.TXT", bbs.Host("PLAIN.TXT"));
  tree.Symlink("AWAY.TXT", tree.Victim("AWAY", "outside"));
  const struct {
    const char* name;
    LastLink last;
    int expected;
  } rows[] = {
      {"PLAIN.TXT", LastLink::noLink, 0},
      {"PIPE.TXT", LastLink::follow, kNotRegularFile},
      {"SOCK.TXT", LastLink::follow, ENXIO},  // a socket cannot be opened at all
      {"LINK.TXT", LastLink::noLink, ELOOP},
      {"LINK.TXT", LastLink::follow, 0},  // a link inside the drive
      {"AWAY.TXT", LastLink::follow, EXDEV},
      {"CORV", LastLink::follow, kNotRegularFile},
      {"NONE.TXT", LastLink::follow, ENOENT},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int fd = -1;
    int err = 0;
    ASSERT_TRUE(hostile::FinishesWithin(
        1.0, [&] { return OpenRegularFile(bbs.root(), bbs.Host(row.name), row.last, fd); }, &err));
    EXPECT_EQ(err, row.expected) << ReasonOf(err);
    err = OpenRegularFile(bbs.root(), bbs.Host(row.name), row.last, fd);
    if (err == 0) {
      EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_ACCMODE | O_NONBLOCK), O_RDONLY);
      ::close(fd);
    }
  }
  EXPECT_TRUE(tree.VictimsUnchanged());
}

// --- paths that leave their drive ---

// Resolution keeps every path inside its drive, symbolic links followed:
// links within the drive (relative or absolute) still lead where they point.
TEST(DriveBoundsTest, APathResolvesOnlyWhileItStaysInsideItsDrive) {
  TempBbs bbs;
  hostile::HostileTree tree(bbs);
  bbs.MakeDir("AREA");
  bbs.WriteFile("AREA/FILE.TXT", "inside");
  tree.Victim("AWAY.TXT", "outside");
  tree.Symlink("NEAR", "AREA");               // relative, inside
  tree.Symlink("ABSNEAR", bbs.Host("AREA"));  // absolute, inside
  tree.Symlink("FAR", tree.Outside(""));      // a directory outside
  tree.Symlink("AREA/AWAY.TXT", tree.Outside("AWAY.TXT"));
  tree.Symlink("AREA/GONE.TXT", tree.Outside("NONE.TXT"));  // dangling, aiming outside
  const DosSystem& dos = bbs.s().dos;
  const struct {
    const char* path;
    bool resolves;
  } rows[] = {
      {"C:\\AREA\\FILE.TXT", true},
      {"C:\\NEAR\\FILE.TXT", true},
      {"C:\\ABSNEAR\\FILE.TXT", true},
      {"C:\\AREA\\NEW\\NEW.TXT", true},
      {"C:\\FAR\\AWAY.TXT", false},
      {"C:\\FAR\\NEW\\NEW.TXT", false},
      {"C:\\FAR", false},
      {"C:\\AREA\\AWAY.TXT", false},
      {"C:\\AREA\\GONE.TXT", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ResolveDosPath(dos, row.path).has_value(), row.resolves);
    EXPECT_EQ(LeadsOutOfDrive(dos, row.path), !row.resolves);
  }
  EXPECT_TRUE(ClimbsAboveRoot(dos, "C:\\..\\FILES.BBS"));
  EXPECT_TRUE(ClimbsAboveRoot(dos, "C:\\AREA\\..\\..\\FILES.BBS"));
  EXPECT_FALSE(ClimbsAboveRoot(dos, "C:\\AREA\\..\\FILES.BBS"));
}

TEST_F(HostileReadsTest, AnAreaDirectoryLinkedOutOfTheDriveIsRefusedAndTheOthersGoOn) {
  tree.Victim("LOOT.ZIP", "outside bytes", 0644);
  ASSERT_EQ(::rmdir(bbs.Host("FILES/ONE").c_str()), 0);
  tree.Symlink("FILES/ONE", tree.Outside(""));
  bbs.WriteFile("FILES/TWO/GAME.ZIP", "PK");

  const Ran import = RunLimited(bbs, {"import", "--directories-only"});
  ASSERT_TRUE(import.finished);
  EXPECT_EQ(import.status, exit_status::kErrors);
  EXPECT_TRUE(Contains(import.log, "C:\\FILES\\ONE\\ leads out of its drive")) << import.log;
  EXPECT_FALSE(Contains(Database(), "LOOT.ZIP"));
  EXPECT_TRUE(Contains(Database(), "GAME.ZIP"));

  const Ran add = RunLimited(bbs, {"add", "C:\\FILES\\ONE\\", "--area", "2"});
  EXPECT_TRUE(Contains(add.log, "leads out of its drive")) << add.log;
  EXPECT_FALSE(Contains(Database(), "LOOT.ZIP"));

  // Known files of both areas in the upload directory: the one whose area
  // leads out stays where it is.
  bbs.WriteFile("UPLOAD/NEWONE.ZIP", "for area one");
  ASSERT_EQ(RunLimited(bbs, {"add", "C:\\UPLOAD\\", "--area", "1"}).status, 0);
  bbs.WriteFile("UPLOAD/NEWTWO.ZIP", "for area two");
  ASSERT_EQ(RunLimited(bbs, {"add", "C:\\UPLOAD\\", "--area", "2"}).status, 0);
  for (const char* command : {"copy", "move"}) {
    SCOPED_TRACE(command);
    const Ran ran = RunLimited(bbs, {command, "C:\\UPLOAD\\"});
    ASSERT_TRUE(ran.finished);
    EXPECT_TRUE(Contains(ran.log, "C:\\FILES\\ONE\\")) << ran.log;
    EXPECT_EQ(bbs.ReadFile("FILES/TWO/NEWTWO.ZIP"), "for area two") << ran.log;
    EXPECT_EQ(bbs.ReadFile("UPLOAD/NEWONE.ZIP"), "for area one");
  }
  EXPECT_TRUE(tree.Strangers().empty()) << "a file was written outside the drive";

  const Ran lists = RunLimited(bbs, {"lists", "--files-bbs"});
  ASSERT_TRUE(lists.finished);
  EXPECT_TRUE(Contains(lists.log, "C:\\FILES\\ONE\\FILES.BBS\" leads out of its drive"))
      << lists.log;
  EXPECT_TRUE(Contains(bbs.ReadFile("FILES/TWO/FILES.BBS"), "GAME.ZIP"));
  EXPECT_TRUE(tree.Strangers().empty()) << "a file was written outside the drive";
  EXPECT_TRUE(tree.VictimsUnchanged());
}

TEST_F(HostileReadsTest, AListingPathAboveItsDriveRootIsThatAreasError) {
  bbs.WriteAreas({{"Uploads", "C:\\..\\..\\FILES.BBS", "C:\\FILES\\ONE\\", '0'},
                  {"Games", "C:\\FILES\\TWO\\FILES.BBS", "C:\\FILES\\TWO\\", '0'}});
  bbs.WriteFile("FILES/TWO/GAME.ZIP", "PK");
  ASSERT_EQ(RunLimited(bbs, {"import", "--directories-only"}).status, 0);
  const Ran lists = RunLimited(bbs, {"lists", "--files-bbs"});
  ASSERT_TRUE(lists.finished);
  EXPECT_EQ(lists.status, exit_status::kErrors);
  EXPECT_TRUE(Contains(lists.log, "Area 1's listing path \"C:\\..\\..\\FILES.BBS\" climbs above"))
      << lists.log;
  EXPECT_TRUE(Contains(bbs.ReadFile("FILES/TWO/FILES.BBS"), "GAME.ZIP")) << lists.log;
  EXPECT_FALSE(bbs.Exists("FILES.BBS"));
  EXPECT_TRUE(tree.Strangers().empty());
}

// --- read-only where reading is all ---

// The data files and FILECFG.PRO made read-only (mode 0444): the jobs that
// only read them succeed and leave them as they were. Root is not stopped by
// the mode, so the open itself is checked too: a read-only job's database
// holds its files open for reading only.
TEST_F(HostileReadsTest, ReadOnlyDataFilesServeTheJobsThatOnlyReadThem) {
  bbs.WriteFile("FILES/TWO/GAME.ZIP", "PK");
  ASSERT_EQ(RunLimited(bbs, {"import", "--directories-only"}).status, 0);
  const std::vector<std::string> files = {"CORV/CORVDATA.BBS", "CORV/DESCFILE.BBS",
                                          "CORV/CORVDATA.IDX", "BBS/FILECFG.PRO"};
  std::vector<struct timespec> stamps;
  for (const std::string& f : files) {
    ASSERT_EQ(::chmod(bbs.Host(f).c_str(), 0444), 0);
    stamps.push_back(StampOf(bbs.Host(f)));
  }
  const std::vector<std::vector<std::string>> readers = {{"check"}, {"lists", "--files-bbs"}};
  for (const auto& words : readers) {
    SCOPED_TRACE(words[0]);
    const Ran ran = RunLimited(bbs, words);
    ASSERT_TRUE(ran.finished);
    EXPECT_EQ(ran.status, exit_status::kDone) << ran.log;
  }
  EXPECT_TRUE(Contains(bbs.ReadFile("FILES/TWO/FILES.BBS"), "GAME.ZIP"));
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_TRUE(SameStamp(StampOf(bbs.Host(files[i])), stamps[i])) << files[i];

  // The access mode of the lists' open files.
  ::setenv("CORVANTILE_DRIVE_C", bbs.root().c_str(), 1);
  CommandSession session;
  session.dos = bbs.s().dos;
  ASSERT_FALSE(PrepareSession(session));
  session.db.readOnly = true;
  ASSERT_FALSE(OpenDatabase(session));
  int seen = 0;
  for (int fd = 3; fd < 256; ++fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    for (const std::string& f : files)
      if (std::string(target) == bbs.Host(f)) {
        ++seen;
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY) << f;
      }
  }
  EXPECT_EQ(seen, 4) << "the four files of the database are open";
  ::unsetenv("CORVANTILE_DRIVE_C");
}

}  // namespace
