#include "crash_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "shell/startup.h"
#include "support/command_words.h"
#include "support/synthetic_bbs.h"

namespace crash {

namespace fs = std::filesystem;

Tree ReadTree(const std::string& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string relative = fs::relative(entry.path(), root).string();
    // Left out so that trees differing only in scratch files compare equal.
    if (relative.rfind(".scratch", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    tree[relative] = bytes.str();
  }
  return tree;
}

namespace {

// Lives as a static in TemplateRoot, so the directories go at normal program exit. A forked child
// leaves through _exit and skips this, which keeps them for the parent.
struct Templates {
  std::map<std::pair<int, int>, std::string> roots;
  ~Templates() {
    std::error_code ec;
    for (auto& [size, root] : roots) fs::remove_all(root, ec);
  }
};

}  // namespace

// The returned reference stays valid when other sizes are added, since map nodes do not move.
const std::string& TemplateRoot(int files, int areas) {
  static Templates templates;
  auto found = templates.roots.find({files, areas});
  if (found != templates.roots.end()) return found->second;
  std::string pattern = fs::temp_directory_path().string() + "/cvcrash.XXXXXX";
  std::string root = mkdtemp(pattern.data());
  SyntheticOptions options;
  options.files = files;
  options.areas = areas;
  options.newFiles = 0;
  options.newZips = 0;
  options.knownIncoming = 0;
  MakeSyntheticBbs(root, options);
  return templates.roots[{files, areas}] = root;
}

void CopyTemplate(const std::string& templateRoot, TestBbs& bbs) {
  fs::copy(templateRoot, bbs.root(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

namespace {

off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Spins until the file grows or the child has finished its job.
void WaitForGrowth(const std::string& path, pid_t child) {
  // A missing file counts as -1, so its creation is growth even when empty (0 > -1).
  const off_t initial = SizeOf(path);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SizeOf(path) <= initial && std::chrono::steady_clock::now() < limit) {
    siginfo_t info{};
    // WNOWAIT leaves the ended child unreaped, so the later waitpid still gets its status.
    if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
      return;
  }
}

}  // namespace

ChildResult RunInChild(TestBbs& bbs, const std::function<void(State&)>& job,
                       std::optional<double> killAfter, const std::string& watchGrowth) {
  int started[2];
  if (pipe(started) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(started[0]);
    int status = 0;
    try {
      if (!PrepareStartupCycle(bbs.s())) _exit(3);
      char go = 'g';
      if (write(started[1], &go, 1) != 1) _exit(5);
      auto begin = std::chrono::steady_clock::now();
      try {
        job(bbs.s());
      } catch (const scripted::ScriptExhausted&) {
      }
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      if (write(started[1], &seconds, sizeof seconds) != sizeof seconds) _exit(5);
    } catch (const scripted::ScriptExhausted&) {
    } catch (const scripted::ProgramEnded& e) {
      // Shifted past the harness's own codes 3 to 5: a program ending with 2 arrives as 12.
      status = 10 + e.status;
    } catch (...) {
      status = 4;
    }
    // No destructors and no test teardown: the parent owns the drive.
    _exit(status);
  }
  // With this end open, the reads below would never see end of file if the child died before
  // writing.
  close(started[1]);
  ChildResult result;
  char go = 0;
  bool began = read(started[0], &go, 1) == 1;
  if (began && killAfter && !watchGrowth.empty()) WaitForGrowth(watchGrowth, pid);
  auto start = std::chrono::steady_clock::now();
  if (began && killAfter) {
    // Spinning rather than sleeping: the delays go down to microseconds.
    auto due = start + std::chrono::duration<double>(*killAfter);
    while (std::chrono::steady_clock::now() < due) {
    }
    kill(pid, SIGKILL);
  } else if (began &&
             read(started[0], &result.seconds, sizeof result.seconds) != sizeof result.seconds) {
    // No duration came, for instance because the job threw ProgramEnded; exitStatus then tells how
    // it ended.
    result.seconds = -1;
  }
  close(started[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

int RunCorvantileHere(TestBbs& bbs, const std::vector<std::string>& words) {
  setenv("CORVANTILE_DRIVE_C", bbs.root().c_str(), 1);
  unsetenv("TERM");
  if (chdir(bbs.Host("CORV").c_str()) != 0) return 120;
  return RunCommandLine(WithEveryFileOldEnough(words));
}

CommandResult RunCorvantile(TestBbs& bbs, const std::vector<std::string>& words) {
  const std::string logPath = bbs.root() + ".check.log";
  pid_t child = fork();
  if (child == 0) {
    int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    int status = RunCorvantileHere(bbs, words);
    std::fflush(stdout);
    _exit(status);
  }
  CommandResult run;
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(logPath);
  std::ostringstream text;
  text << in.rdbuf();
  run.log = text.str();
  std::remove(logPath.c_str());
  return run;
}

}  // namespace crash
