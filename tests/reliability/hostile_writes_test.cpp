// What the program writes in a tree that strangers can write to: names
// planted where its temporary files used to go, symbolic links in place of
// the files it replaces, a tree owned by the BBS user, a full disk under a
// listing, and the temporaries of a killed run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_session.h"
#include "cli/commands.h"
#include "cli/event_log.h"
#include "config/area_editor.h"
#include "config/general_config.h"
#include "crash_harness.h"
#include "fsys/temporary.h"
#include "platform/keys.h"
#include "platform/scripted_device.h"
#include "store/config_file.h"
#include "support/full_disk.h"
#include "support/hostile_tree.h"
#include "support/synthetic_bbs.h"
#include "viewer/archive_docs.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kBbsUser = 65534;

// A small BBS with three areas and known uploads waiting in C:\INCOMING.
const SyntheticBbs& Template() {
  static const SyntheticBbs bbs = [] {
    std::string pattern = fs::temp_directory_path().string() + "/cvhostile.XXXXXX";
    SyntheticOptions options;
    options.files = 200;
    options.areas = 3;
    options.newFiles = 0;
    options.newZips = 0;
    options.knownIncoming = 4;
    return MakeSyntheticBbs(mkdtemp(pattern.data()), options);
  }();
  return bbs;
}

struct CommandRun {
  int status = -1;
  std::string log;
};

std::string ContentsOf(std::FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// A batch command on the BBS, as cron runs it (its log in the result).
CommandRun RunJob(TestBbs& bbs, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ParsedArguments parsed = ParseArguments(words);
  // The uploads are planted just before the command: every file is old enough.
  Invocation& v = parsed.invocation;
  v.import.minAgeSeconds = v.add.minAgeSeconds = v.transfer.minAgeSeconds = 0;
  CommandSession session;
  session.dos = bbs.s().dos;
  if (!parsed.ok() || PrepareSession(session)) return {};
  std::FILE* out = std::tmpfile();
  CommandRun run;
  {
    EventLog log(out, false, out);
    run.status = RunCommand(parsed.invocation, session, log);
  }
  run.log = ContentsOf(out);
  return run;
}

::testing::AssertionResult Logs(const CommandRun& run, const std::string& line) {
  if (run.log.find(line) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << line << "\" in the log:\n" << run.log;
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct stat StatOf(const std::string& host) {
  struct stat st {};
  lstat(host.c_str(), &st);
  return st;
}

// The temporary files below the drive root (relative paths).
std::vector<std::string> Temporaries(const TempBbs& bbs) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(bbs.root()))
    if (IsTemporaryName(e.path().filename().string()) ||
        e.path().filename().string().ends_with(kTemporarySuffix))
      found.push_back(fs::relative(e.path(), bbs.root()).string());
  return found;
}

// The first known upload and where the copy puts it.
std::string Upload() {
  return Template().incoming.front().name;
}
std::string UploadTarget() {
  char dir[16];
  std::snprintf(dir, sizeof dir, "FILES/A%03d/", Template().incoming.front().area);
  return dir + Upload();
}

class HostileWritesTest : public ::testing::Test {
 protected:
  void SetUp() override { crash::CopyTemplate(Template().root, bbs); }

  TestBbs bbs;
  hostile::HostileTree tree{bbs};
};

// --- Planted names ----------------------------------------------------------

struct Plant {
  const char* what;
  // The file whose temporary names are planted (see PlantTemporaryLinks),
  // or a plant of its own that returns the planted names.
  std::function<std::string()> target;
  std::function<std::vector<std::string>(hostile::HostileTree&)> plant;
  std::function<void(TestBbs&)> job;
  // What must hold after the job, besides victims unchanged and no planted
  // name followed.
  std::function<void(TestBbs&)> after;
};

void PrintTo(const Plant& plant, std::ostream* os) {
  *os << plant.what;
}

// A symbolic link to a victim outside the drive at the name the program's
// temporary file for target once had, and one at a name of today's
// pattern (as a stranger would guess it).
std::vector<std::string> PlantTemporaryLinks(hostile::HostileTree& tree, const std::string& target,
                                             const std::string& victim) {
  const std::string dir = target.substr(0, target.find_last_of('/') + 1);
  const std::string name = target.substr(target.find_last_of('/') + 1);
  const std::string old = target + ".cvtmp";
  const std::string guessed = dir + "." + name + ".AAAAAA.cvtmp";
  tree.Symlink(old, tree.Victim(victim + ".old", "root's own " + victim + "\n"));
  tree.Symlink(guessed, tree.Victim(victim + ".guessed", "root's other " + victim + "\n"));
  return {old, guessed};
}

class PlantedNameTest : public HostileWritesTest, public ::testing::WithParamInterface<Plant> {};

TEST_P(PlantedNameTest, NeverWritesThroughAPlantedName) {
  const Plant& p = GetParam();
  const std::vector<std::string> planted =
      p.target ? PlantTemporaryLinks(tree, p.target(), p.what) : p.plant(tree);
  p.job(bbs);
  EXPECT_TRUE(tree.VictimsUnchanged());
  EXPECT_TRUE(tree.Strangers().empty());
  // The old fixed name is a stranger's file, left alone; the one of the
  // pattern is a leftover of the job and removed by it.
  if (!planted.empty()) {
    EXPECT_FALSE(IsRegularFile(bbs.Host(planted.front()))) << planted.front();
  }
  if (planted.size() > 1) {
    EXPECT_FALSE(fs::is_symlink(bbs.Host(planted[1]))) << planted[1] << " was not removed";
  }
  p.after(bbs);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PlantedNameTest,
    ::testing::Values(
        Plant{"Copy", UploadTarget, nullptr,
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "copy C:\\INCOMING").status, 0); },
              [](TestBbs& bbs) {
                ASSERT_TRUE(IsRegularFile(bbs.Host(UploadTarget())));
                EXPECT_EQ(bbs.ReadFile(UploadTarget()), bbs.ReadFile("INCOMING/" + Upload()));
              }},
        Plant{"Move", UploadTarget, nullptr,
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "move C:\\INCOMING").status, 0); },
              [](TestBbs& bbs) {
                EXPECT_TRUE(IsRegularFile(bbs.Host(UploadTarget())));
                EXPECT_FALSE(bbs.Exists("INCOMING/" + Upload()));
              }},
        Plant{"ListsFilesBbs", [] { return std::string("FILES/A001/FILES.BBS"); }, nullptr,
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0); },
              [](TestBbs& bbs) {
                EXPECT_TRUE(IsRegularFile(bbs.Host("FILES/A001/FILES.BBS")));
                EXPECT_TRUE(IsRegularFile(bbs.Host("FILES/A001/FILES.BAK")));
              }},
        Plant{"ListsBackupStep", [] { return std::string("FILES/A001/FILES.BAK"); }, nullptr,
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0); },
              [](TestBbs& bbs) { EXPECT_TRUE(IsRegularFile(bbs.Host("FILES/A001/FILES.BAK"))); }},
        Plant{"SortIndex", [] { return std::string("CORV/CORVDATA.IDX"); }, nullptr,
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "sort").status, 0); },
              [](TestBbs& bbs) { EXPECT_TRUE(IsRegularFile(bbs.Host("CORV/CORVDATA.IDX"))); }},
        Plant{"ConfigurationFile", [] { return std::string("CORV/CORVANTI.CNF"); }, nullptr,
              [](TestBbs& bbs) {
                Config cfg;
                LoadConfig(cfg, bbs.s().dos);
                cfg.item[1] = "Joe Bloggs";
                EXPECT_EQ(SaveConfig(cfg, bbs.s().dos), 0);
              },
              [](TestBbs& bbs) {
                EXPECT_EQ(bbs.ReadFile("CORV/CORVANTI.CNF").substr(0, 10), "Joe Bloggs");
              }},
        // The viewer removes the archiver's listing file; it never opens it.
        Plant{"ViewerListingFile", nullptr,
              [](hostile::HostileTree& tree) {
                tree.Symlink("CORV/CVTEMP.FIL", tree.Victim("listing", "root's listing\n"));
                return std::vector<std::string>{"CORV/CVTEMP.FIL"};
              },
              [](TestBbs& bbs) {
                bbs.WriteFile("INCOMING/GAME.EXE", "MZ");
                EXPECT_EQ(
                    ViewArchiveDocs(bbs.s(), "C:\\INCOMING\\", "GAME.EXE", 7, 0, 3, 0, 0).failure,
                    "Not An Archive");
              },
              [](TestBbs& bbs) { EXPECT_FALSE(fs::is_symlink(bbs.Host("CORV/CVTEMP.FIL"))); }},
        // A listing that is a link: the link is replaced by a new file of
        // the ordinary mode, the file it pointed at is left alone, and no
        // backup is a link.
        Plant{"SymlinkedFilesBbs", nullptr,
              [](hostile::HostileTree& tree) {
                const std::string victim = tree.Victim("suid", "#!/bin/sh\n", 04777);
                tree.Symlink("FILES/A001/FILES.BBS", victim);
                return std::vector<std::string>{};
              },
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0); },
              [](TestBbs& bbs) {
                const std::string listing = bbs.Host("FILES/A001/FILES.BBS");
                ASSERT_TRUE(IsRegularFile(listing));
                const mode_t mask = umask(0);
                umask(mask);
                EXPECT_EQ(StatOf(listing).st_mode & 07777, 0666 & ~mask);
                EXPECT_FALSE(fs::is_symlink(bbs.Host("FILES/A001/FILES.BAK")));
              }},
        Plant{"SymlinkedBackup", nullptr,
              [](hostile::HostileTree& tree) {
                tree.Symlink("FILES/A001/FILES.BAK", tree.Victim("bak", "root's backup\n"));
                return std::vector<std::string>{};
              },
              [](TestBbs& bbs) { EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0); },
              [](TestBbs& bbs) {
                EXPECT_TRUE(IsRegularFile(bbs.Host("FILES/A001/FILES.BAK")));
                EXPECT_EQ(bbs.ReadFile("FILES/A001/FILES.BAK"),
                          crash::ReadTree(Template().root)["FILES/A001/FILES.BBS"]);
              }}),
    [](const ::testing::TestParamInfo<Plant>& info) { return std::string(info.param.what); });

// --- Owners and modes ---------------------------------------------------------

// A root run on a tree that the BBS user owns leaves every replaced file to
// that user with its own mode.
TEST_F(HostileWritesTest, ReplacedFilesKeepTheirOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  for (const auto& e : fs::recursive_directory_iterator(bbs.root()))
    ASSERT_EQ(lchown(e.path().c_str(), kBbsUser, kBbsUser), 0) << e.path();
  chmod(bbs.Host("FILES/A001/FILES.BBS").c_str(), 06640);
  chmod(bbs.Host("CORV/CORVDATA.IDX").c_str(), 0660);
  const mode_t plain = StatOf(bbs.Host("FILES/A002/FILES.BBS")).st_mode & 07777;
  EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0);
  EXPECT_EQ(RunJob(bbs, "sort").status, 0);
  struct Expected {
    const char* path;
    mode_t mode;
  } expected[] = {{"FILES/A001/FILES.BBS", 0640},   // setuid and setgid dropped
                  {"FILES/A001/FILES.BAK", 06640},  // the old file itself
                  {"FILES/A002/FILES.BBS", plain},
                  {"CORV/CORVDATA.IDX", 0660}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.path);
    const struct stat st = StatOf(bbs.Host(e.path));
    EXPECT_EQ(st.st_uid, kBbsUser);
    EXPECT_EQ(st.st_gid, kBbsUser);
    EXPECT_EQ(st.st_mode & 07777, e.mode);
  }
}

// --- Both generations of a listing -------------------------------------------

// The sysop's read-only listing is left as it is, with a log line.
TEST_F(HostileWritesTest, AReadOnlyListingIsKeptWithALogLine) {
  const std::string listing = bbs.ReadFile("FILES/A002/FILES.BBS");
  bbs.WriteFile("FILES/A002/FILES.BAK", "older\r\n");
  chmod(bbs.Host("FILES/A002/FILES.BBS").c_str(), 0444);
  const CommandRun run = RunJob(bbs, "lists --files-bbs");
  EXPECT_TRUE(Logs(run, "kept C:\\FILES\\A002\\FILES.BBS as it is: it is read-only"));
  EXPECT_EQ(bbs.ReadFile("FILES/A002/FILES.BBS"), listing);
  EXPECT_EQ(bbs.ReadFile("FILES/A002/FILES.BAK"), "older\r\n");
  EXPECT_TRUE(Logs(run, "wrote C:\\FILES\\A001\\FILES.BBS"));
}

// A listing that cannot be written on a full disk leaves FILES.BBS and
// FILES.BAK as they were: two files, each with its own bytes.
TEST_F(HostileWritesTest, AFullDiskKeepsTheListingAndItsBackupAsTwoFiles) {
  const std::string listing = bbs.ReadFile("FILES/A001/FILES.BBS");
  SmallTmpfs disk(bbs.Host("FILES/A001"), 64 << 10);
  if (!disk.ok()) GTEST_SKIP() << "a tmpfs cannot be mounted here (root outside a container)";
  bbs.WriteFile("FILES/A001/FILES.BBS", listing);
  bbs.WriteFile("FILES/A001/FILES.BAK", "the older listing\r\n");
  {
    // The rest of the disk filled.
    std::FILE* fill = std::fopen(bbs.Host("FILES/A001/FILL").c_str(), "wb");
    ASSERT_NE(fill, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() &&
           std::fflush(fill) == 0) {
    }
    std::fclose(fill);
  }
  const CommandRun run = RunJob(bbs, "lists --files-bbs");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Logs(run,
                   "Can't write C:\\FILES\\A001\\FILES.BBS: No space left on device. The old "
                   "file is kept."));
  EXPECT_EQ(bbs.ReadFile("FILES/A001/FILES.BBS"), listing);
  EXPECT_EQ(bbs.ReadFile("FILES/A001/FILES.BAK"), "the older listing\r\n");
  EXPECT_NE(StatOf(bbs.Host("FILES/A001/FILES.BBS")).st_ino,
            StatOf(bbs.Host("FILES/A001/FILES.BAK")).st_ino);
  EXPECT_TRUE(Temporaries(bbs).empty());
}

// --- The program's own files -------------------------------------------------

// A list named like a data file, and a listing path at one, are refused by
// the lists job; the data file stays as it was.
TEST_F(HostileWritesTest, NoListReplacesTheProgramsOwnFiles) {
  const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
  Config cfg;
  LoadConfig(cfg, bbs.s().dos);
  cfg.item[4] = "corvdata.bbs";
  ASSERT_EQ(SaveConfig(cfg, bbs.s().dos), 0);
  CommandRun run = RunJob(bbs, "lists --all");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Logs(run,
                   "The all-files list can't be corvdata.bbs: CORVDATA.BBS is one of "
                   "Corvantile's own files."));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS"), master);

  bbs.WriteAreas({{"Evil", "C:\\CORV\\CORVDATA.BBS", "C:\\FILES\\A001\\"},
                  {"Two", "C:\\FILES\\A002\\FILES.BBS", "C:\\FILES\\A002\\"},
                  {"Three", "C:\\FILES\\A003\\FILES.BBS", "C:\\FILES\\A003\\"}});
  run = RunJob(bbs, "lists --files-bbs");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Logs(run,
                   "Area 1's listing path C:\\CORV\\CORVDATA.BBS is CORVDATA.BBS. No "
                   "FILES.BBS was written for it."));
  EXPECT_EQ(bbs.ReadFile("CORV/CORVDATA.BBS"), master);
  EXPECT_TRUE(Logs(run, "wrote C:\\FILES\\A002\\FILES.BBS"));
}

// Typed in the configuration screen, such a name is refused at once.
TEST_F(HostileWritesTest, TheConfigurationScreenRefusesAListNamedLikeADataFile) {
  bbs.StartCycle();
  const std::string before = bbs.s().cfg.item[5];
  scripted::PushKeys({key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kCtrlEnd});
  scripted::PushText("CORVDATA.IDX");
  scripted::PushKeys({key::kEnter, ' ', key::kEsc, ' '});
  RunUntilKeysRunOut([&] { GeneralConfigEditor(bbs.s()); });
  EXPECT_TRUE(SawText("CORVDATA.IDX is one of Corvantile's own files."));
  EXPECT_EQ(bbs.s().cfg.item[5], before);
}

// Typed in the area editor, a listing path at a data file is refused too.
TEST_F(HostileWritesTest, TheAreaEditorRefusesAListingPathAtADataFile) {
  bbs.StartCycle();
  const std::string areas = bbs.ReadFile("BBS/FILECFG.PRO");
  scripted::PushKeys({key::kEnter, key::kEsc, key::kCtrlEnd});
  scripted::PushText("c:\\corv\\corvdata.bbs");
  scripted::PushKeys({key::kEnter, ' ', key::kEsc, key::kEsc, key::kEsc});
  RunUntilKeysRunOut([&] { EditAreas(bbs.s()); });
  EXPECT_TRUE(SawText("C:\\CORV\\CORVDATA.BBS is CORVDATA.BBS."));
  EXPECT_EQ(bbs.ReadFile("BBS/FILECFG.PRO"), areas);
}

// --- Leftovers of a killed run -----------------------------------------------

TEST_F(HostileWritesTest, LeftoversAreReportedByTheCheckAndRemovedByTheNextRun) {
  const std::string area = UploadTarget().substr(0, UploadTarget().find_last_of('/') + 1);
  const std::vector<std::string> left = {
      "CORV/.CORVDATA.IDX.k3J9aQ.cvtmp", area + ".FILES.BBS.x0x0x0.cvtmp",
      area + ".FILES.BAK.Zz9Zz9.cvtmp", area + "." + Upload() + ".abcdef.cvtmp"};
  for (const std::string& path : left) bbs.WriteFile(path, "half a file");
  const std::string areaDos = "C:\\" + area.substr(0, 5) + "\\" + area.substr(6, 4) + "\\";
  CommandRun check = RunJob(bbs, "check");
  for (const std::string& line :
       {std::string("1 temporary file (*.cvtmp) left in C:\\CORV by a run that was stopped"),
        "3 temporary files (*.cvtmp) left in " + areaDos + " by a run that was stopped"})
    EXPECT_TRUE(Logs(check, line));

  EXPECT_EQ(RunJob(bbs, "sort").status, 0);
  EXPECT_EQ(RunJob(bbs, "lists --files-bbs").status, 0);
  EXPECT_EQ(RunJob(bbs, "copy C:\\INCOMING").status, 0);
  EXPECT_EQ(Temporaries(bbs), std::vector<std::string>{});
  EXPECT_EQ(RunJob(bbs, "check").log.find("temporary file"), std::string::npos);
}

}  // namespace
