// What a stranger's uploads can do to copy/move, to the description import
// and to arj: uploads of 2 GiB and more, descriptions full of terminal
// escapes, an arj that hangs, an arj planted on PATH.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "copy_move/copy_move_fixture.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/archive_description.h"
#include "jobs/adding/listing_lines.h"
#include "jobs/transfer/copy_move.h"
#include "platform/archive.h"
#include "platform/archive_readers.h"
#include "support/archive_fixture.h"
#include "support/hostile_tree.h"

namespace {

constexpr std::int64_t kThreeGiB = std::int64_t{3} << 30;

class HostileTransferTest : public CopyMoveTest {
 protected:
  CopyMoveOutcome Transfer(TransferMode mode, std::optional<std::int64_t> free = std::nullopt) {
    CopyMoveRequest request;
    request.sourceDir = "C:\\IN\\";
    request.files = ListSourceFiles(bbs.s().dos, request.sourceDir);
    request.fixedDiskFree = free;
    CopyMovePolicy policy;
    policy.mode = mode;
    policy.stampNow = false;
    policy.createDirectories = Decision::yes;
    policy.overwrite = Decision::no;
    policy.skipFailed = Decision::yes;
    return RunCopyMove(bbs.s().db, bbs.s().dos, request, policy, NoCopyMoveFace());
  }
  std::int32_t RecordSize(std::int32_t n) {
    MasterRecord m;
    EXPECT_FALSE(ReadMaster(bbs.s().db, n, m));
    return m.size;
  }
  off_t HostSize(const std::string& relative) {
    struct stat st;
    return stat(bbs.Host(relative).c_str(), &st) == 0 ? st.st_size : -1;
  }
  hostile::HostileTree tree{bbs};
};

// A 3 GiB upload moved on one drive is a rename: no room is needed, the
// record holds the largest size its field can, and the upload after it is
// moved too.
TEST_F(HostileTransferTest, AMoveOfAThreeGibUploadOnOneDriveIsARename) {
  tree.Sparse("IN/BIG.ZIP", kThreeGiB);
  WriteDatabase({DbEntry{'+', "C:\\FILES\\", "BIG.ZIP", 100}, OnLine("SMALL.ZIP", "small")});
  const CopyMoveOutcome outcome = Transfer(TransferMode::move);
  EXPECT_EQ(outcome.end, RunEnd::allFiles);
  ASSERT_EQ(outcome.files.size(), 2u);
  for (const FileOutcome& f : outcome.files) {
    EXPECT_EQ(f.result, FileResult::transferred) << f.file.name;
    if (f.file.name != "BIG.ZIP") continue;
    EXPECT_EQ(f.file.size, kThreeGiB);
    EXPECT_EQ(f.recordSizeBefore, std::optional<std::int32_t>(100));
  }
  EXPECT_EQ(HostSize("FILES/BIG.ZIP"), kThreeGiB);
  EXPECT_FALSE(bbs.Exists("IN/BIG.ZIP"));
  EXPECT_EQ(bbs.ReadFile("FILES/SMALL.ZIP"), "small");
  EXPECT_EQ(RecordSize(1), kLargestRecordSize);
  EXPECT_EQ(RecordSize(2), 5);
  EXPECT_EQ(outcome.tally.totalBytes, kThreeGiB + 5);
}

// The room a copy needs is counted in 64 bits: 3 GiB fit into 54 GB and do
// not fit into 3 GiB less a little; nothing is written when they do not.
TEST_F(HostileTransferTest, TheRoomForACopyOfThreeGibIsCountedInSixtyFourBits) {
  struct Case {
    std::int64_t size, free;
    bool fits;
  };
  for (const Case& c :
       {Case{kThreeGiB, 54'000'000'000, true}, Case{kThreeGiB, kThreeGiB - 10, false},
        Case{kThreeGiB, 2147483647, false}, Case{1000, 54'000'000'000, true}}) {
    EXPECT_EQ(HasRoomFor(bbs.s().dos, "C:\\FILES\\", c.size, c.free), c.fits)
        << c.size << " in " << c.free;
  }
  tree.Sparse("IN/BIG.ZIP", kThreeGiB);
  WriteDatabase({DbEntry{'+', "C:\\FILES\\", "BIG.ZIP", 100}});
  const CopyMoveOutcome outcome = Transfer(TransferMode::copy, std::int64_t{2} << 30);
  EXPECT_EQ(outcome.end, RunEnd::noRoom);
  EXPECT_FALSE(bbs.Exists("FILES/BIG.ZIP"));
  EXPECT_EQ(HostSize("IN/BIG.ZIP"), kThreeGiB);
  EXPECT_EQ(RecordSize(1), 100);
}

// A stranger's archive whose FILE_ID.DIZ sets the window title, clears the
// screen, writes the clipboard and rings the bell: the description keeps
// the text and none of the controls.
TEST_F(HostileTransferTest, AnArchiveDescriptionLosesItsTerminalEscapes) {
  const std::string diz = std::string("\x1b]0;pwned\x07\x1b[2JGreat game\x1b[1;31m!\r\n") +
                          std::string("Line two\0\x07 ok\x0e\r\n", 16) +
                          "\x1b]52;c;ZXZpbA==\x1b\\third \x01\xdb\r\n";
  bbs.WriteFile("IN/GAME.ZIP", archive_fixture::MakeZip({{"FILE_ID.DIZ", diz}}));
  const auto source = DescriptionSourceOf(bbs.s().dos, "C:\\IN\\", "GAME.ZIP");
  ASSERT_TRUE(source);
  const ImportedDescription imported =
      ReadArchiveDescription(bbs.s().dos, *source, bbs.s().scratchDir);
  ASSERT_TRUE(imported.read);
  EXPECT_EQ(imported.description.substr(0, 45), PadRight("Great game!", 45));
  EXPECT_EQ(imported.description.substr(45, 45), PadRight("+Line two ok", 45));
  EXPECT_EQ(imported.description.substr(90, 45), PadRight("+third \x01\xdb", 45));
  for (char c : imported.description)
    EXPECT_TRUE(c != '\x1b' && c != '\x07' && c != '\0' && c != '\x0e') << int(c);
}

// A listing's description and continuation lines are cleaned the same way.
TEST_F(HostileTransferTest, AListingDescriptionLosesItsTerminalEscapes) {
  // The program's own listings begin with ten header lines.
  std::vector<std::string> lines(kListingHeaderLines, ";");
  lines.push_back("GAME.ZIP     \x1b[5mFree\x1b[0m game\x07");
  lines.push_back(" +\x1b]8;;http://x/\x1b\\link\x1b]8;;\x1b\\ here");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  bbs.MakeDir("IN");
  bbs.WriteFile("IN/FILES.BBS", text);
  ListingReader reader;
  ASSERT_EQ(reader.Open(bbs.s().dos, "C:\\IN\\FILES.BBS"), 0);
  const std::vector<ListingSlot> slots = {ListingSlot{kListingHeaderLines + 1, 1}};
  ListedSlots listedSlots(reader, slots);
  ListedLine listed;
  std::string description;
  ASSERT_TRUE(listedSlots.Next(listed, description));
  EXPECT_EQ(listed.name, "GAME.ZIP");
  EXPECT_EQ(description.substr(0, 45), PadRight("Free game", 45));
  EXPECT_EQ(TrimRight(description.substr(45, 45)).find('\x1b'), std::string::npos);
  EXPECT_NE(description.substr(45, 45).find("link here"), std::string::npos) << description;
}

// ---- arj ---------------------------------------------------------------------

// A fake arj (a shell script) at a path of its own.
class FakeArjTest : public HostileTransferTest {
 protected:
  void SetUp() override {
    HostileTransferTest::SetUp();
    bbs.MakeDir("BIN");
    bbs.MakeDir("UP");
    bbs.WriteFile("UP/GAME.ARJ", std::string("\x60\xea", 2) + std::string(100, 'x'));
  }
  void TearDown() override {
    unsetenv("CORVANTILE_ARJ");
    archive_detail::SetArjTimeLimit(std::chrono::seconds(20));
    HostileTransferTest::TearDown();
  }
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = bbs.Host("BIN/" + name);
    bbs.WriteFile("BIN/" + name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }
  ArchiveListing ListGame() {
    return ListArchive(ArchiveKind::arj, bbs.Host("UP/GAME.ARJ"), bbs.s().scratchDir);
  }
  // True when the process is gone (or only its zombie is left).
  static bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
  }
};

// An arj that hangs, and leaves a child of its own hanging on its output,
// is killed with its whole process group at the limit.
TEST_F(FakeArjTest, AHangingArjIsKilledWithItsProcessGroup) {
  const std::string pids = bbs.Host("BIN/pids");
  setenv("CORVANTILE_ARJ",
         Script("arj", "sleep 1000 &\necho $$ $! > " + pids + "\nsleep 1000\n").c_str(), 1);
  archive_detail::SetArjTimeLimit(std::chrono::milliseconds(300));
  int status = -1;
  ASSERT_TRUE(hostile::FinishesWithin(
      10, [&] { return ListGame().error == ArchiveError::noArchiver ? 0 : 1; }, &status));
  EXPECT_EQ(status, 0);
  std::ifstream in(pids);
  pid_t arj = 0, child = 0;
  ASSERT_TRUE(in >> arj >> child);
  for (int i = 0; i < 100 && !(Gone(arj) && Gone(child)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Gone(arj));
  EXPECT_TRUE(Gone(child)) << "a child of arj outlived it";
}

// The configured arj gets a fixed PATH, LC_ALL=C and nothing of the
// program's environment.
TEST_F(FakeArjTest, TheConfiguredArjGetsAnEnvironmentOfItsOwn) {
  const std::string out = bbs.Host("BIN/env");
  setenv("CORVANTILE_ARJ", Script("arj", "env > " + out + "\n").c_str(), 1);
  setenv("ARJ_SW", "-jyc", 1);
  setenv("CORVANTILE_PLANTED", "1", 1);
  ListGame();
  unsetenv("ARJ_SW");
  unsetenv("CORVANTILE_PLANTED");
  const std::string env = bbs.ReadFile("BIN/env");
  EXPECT_NE(env.find("PATH=/usr/bin:/bin\n"), std::string::npos) << env;
  EXPECT_NE(env.find("LC_ALL=C\n"), std::string::npos) << env;
  EXPECT_EQ(env.find("ARJ_SW"), std::string::npos) << env;
  EXPECT_EQ(env.find("CORVANTILE_"), std::string::npos) << env;
}

// An arj planted first on PATH is never run; a configured path that is not
// absolute names no arj at all.
TEST_F(FakeArjTest, AnArjOnPathOrARelativePathIsNeverRun) {
  const std::string marker = bbs.Host("BIN/ran");
  Script("arj", "touch " + marker + "\n");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bbs.Host("BIN") + ":" + path).c_str(), 1);
  ListGame();
  ASSERT_EQ(chdir(bbs.Host("BIN").c_str()), 0);
  setenv("CORVANTILE_ARJ", "arj", 1);
  EXPECT_FALSE(ArjInstalled());
  EXPECT_EQ(ListGame().error, ArchiveError::noArchiver);
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(bbs.Exists("BIN/ran"));
}

}  // namespace
