/*
 * Builds record bytes for test databases and runs commands or menu jobs inside the test process. A
 * command line is split into words and parsed, then run in a session that borrows the test BBS's
 * drive map, with its two output streams caught in memory. For comparisons, the same job goes
 * through the menu as queued keys on a second BBS, and the files of both are matched.
 */
#include "command_fixture.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_session.h"
#include "cli/commands.h"
#include "cli/event_log.h"
#include "fsys/fsys.h"
#include "platform/scripted_device.h"
#include "shell/main_menu.h"
#include "store/records.h"

namespace {

// What a temporary stream holds; the stream is closed.
// A stream into memory, so that a test's file-size limit never cuts the log.
struct MemoryStream {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&bytes, &size);
  std::string Take() {
    // Closing comes first: bytes and size are only settled by a flush or close. The buffer is then
    // ours to free, so Take works once per stream.
    std::fclose(file);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
  }
};

}  // namespace

std::string MasterBytes(char availability, const std::string& path, const std::string& name,
                        std::int32_t size) {
  MasterRecord m;
  m.availability = availability;
  // With one availability byte and 64 for the path, the name starts at byte 65, where the check
  // tests overwrite it.
  m.path = PadRight(path, 64);
  m.name = PadRight(name, 12);
  m.size = size;
  std::string bytes(kMasterLength, '\0');
  EncodeMaster(m, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

std::string IndexBytes(std::int16_t area, const std::string& name, std::int32_t record) {
  IndexRecord r;
  r.area = area;
  r.name = PadRight(name, 12);
  r.masterRecord = record;
  std::string bytes(kIndexLength, '\0');
  EncodeIndex(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

CommandRun RunCommandOn(TestBbs& bbs, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ParsedArguments parsed = ParseArguments(words);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  // The tests make their uploads just before the command: unless the line
  // names --min-age, every file is old enough.
  if (line.find("--min-age") == std::string::npos) {
    Invocation& v = parsed.invocation;
    // Set after parsing, so that it replaces the parsed values, and in all three option sets,
    // whichever command the line names.
    v.import.minAgeSeconds = v.add.minAgeSeconds = v.transfer.minAgeSeconds = 0;
  }
  CommandSession session;
  session.dos = bbs.s().dos;
  SessionFailure failure = PrepareSession(session);
  EXPECT_FALSE(failure) << failure.message;
  if (failure) return {failure.status, "", failure.message};

  MemoryStream out, err;
  CommandRun run;
  {
    // The inner block ends the log's life before Take closes the streams it was given.
    EventLog log(out.file, parsed.invocation.quiet, err.file);
    run.status = RunCommand(parsed.invocation, session, log);
  }
  run.log = out.Take();
  run.errors = err.Take();
  return run;
}

CommandRun RunCommandWithFileLimit(TestBbs& bbs, const std::string& line, long maxFileBytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  // Only the soft limit drops; the hard one stays, so the old value can be put back without
  // privileges.
  limit.rlim_cur = static_cast<rlim_t>(maxFileBytes);
  setrlimit(RLIMIT_FSIZE, &limit);
  CommandRun run = RunCommandOn(bbs, line);
  setrlimit(RLIMIT_FSIZE, &old);
  return run;
}

void ScreenAndCommandTest::RunMenuItem(int item, const std::vector<KeyCode>& answers) {
  screen.StartCycle();
  // Item 1 needs no down key, item 3 needs two. An item below 1 would make the count negative.
  std::vector<KeyCode> keys(item - 1, key::kDown);
  keys.push_back(key::kEnter);
  keys.insert(keys.end(), answers.begin(), answers.end());
  for (KeyCode k : keys) scripted::PushKeys({k});
  MainMenu(screen.s());
  EXPECT_TRUE(scripted::Current().keys.empty()) << "the screen did not ask every question";
}

void ScreenAndCommandTest::ExpectSameFiles(const std::string& what) {
  const auto files = command.Files();
  const auto expected = screen.Files();
  // Equal counts plus every screen path found below means the command copy has no extra file
  // either.
  EXPECT_EQ(files.size(), expected.size()) << what;
  for (const auto& [path, bytes] : expected) {
    auto found = files.find(path);
    ASSERT_NE(found, files.end()) << what << " did not write " << path;
    EXPECT_TRUE(found->second == bytes) << what << " wrote " << path << " otherwise";
  }
}

std::vector<std::string> ScreenAndCommandTest::SearchOrder(const std::string& dir) {
  std::vector<std::string> names;
  FindEntry e;
  // The pattern is appended as is, so dir must end in a backslash. A first search that fails gives
  // an empty list.
  for (int r = FindFirst(screen.s().dos, e, dir + "*.*", 32); r == 0;
       r = FindNext(screen.s().dos, e))
    names.push_back(TrimRight(e.name));
  return names;
}
