// ARJ archives through the host arj program, run with an argument vector
// (never a shell), its output captured, in a private directory: found at an
// absolute path (never through PATH, which whoever starts the program sets),
// with an environment of its own and in a process group of its own, which
// is killed whole at the time limit.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/archive_readers.h"

namespace archive_detail {

namespace {

// arj lists 10,000 members in a fraction of a second; one that runs longer
// than this is stopped.
std::chrono::milliseconds arjTimeLimit = std::chrono::seconds(20);
// A listing of a million members fits; more output stops arj.
constexpr std::size_t kOutputLimit = 256u << 20;

struct ArjRun {
  bool started = false;  // arj was found and ran to its end
  int status = -1;       // its exit status; -1 when it was stopped or killed
  std::string output;    // what it printed
};

// Nothing of the program's own environment reaches arj (ARJ_SW would
// change its switches, a locale its output).
std::vector<std::string> ArjEnvironment() {
  return {"PATH=/usr/bin:/bin", "LC_ALL=C"};
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: standard input from /dev/null, output into the pipe, no other
// descriptor of the program, no file larger than a member may be, no core.
[[noreturn]] void StartArj(const std::string& program, char** argv, char** envp,
                           const std::string& dir, int out) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devnull < 0 || dup2(devnull, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
  if (chdir(dir.c_str()) != 0) _exit(126);
  close_range(3, ~0U, 0);
  const rlimit fileSize{kArchiveMemberLimit + 1, kArchiveMemberLimit + 1};
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_FSIZE, &fileSize);
  setrlimit(RLIMIT_CORE, &noCore);
  execve(program.c_str(), argv, envp);
  _exit(127);
}

// Collects the child's output until it closes the pipe; stops it when it
// runs too long or prints too much.
void Collect(pid_t pid, int in, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + arjTimeLimit;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{in, POLLIN, 0};
    const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    const ssize_t n = ready > 0 ? read(in, buffer, sizeof buffer) : -1;
    if (n < 0 && ready > 0 && errno == EINTR) continue;
    if (n == 0) return;
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 || output.size() > kOutputLimit) {
      kill(-pid, SIGKILL);
      return;
    }
  }
}

ArjRun RunArj(std::vector<std::string> args, const std::string& dir) {
  ArjRun run;
  const std::string program = ArjProgram();
  if (program.empty()) return run;
  std::vector<std::string> env = ArjEnvironment();
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) StartArj(program, argv.data(), envp.data(), dir, pipefd[1]);
  close(pipefd[1]);
  if (pid > 0) setpgid(pid, pid);  // before the child's own call, too
  if (pid > 0) Collect(pid, pipefd[0], run.output);
  // Whatever arj left running in its group goes with it.
  if (pid > 0) kill(-pid, SIGKILL);
  close(pipefd[0]);
  int status = 0;
  pid_t waited = -1;
  while (pid > 0 && (waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (pid < 0 || waited != pid) return run;
  if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
    run.started = run.status < 126;  // 126 and 127: arj could not be started
  } else {
    run.started = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);  // not stopped here
  }
  return run;
}

// A member line of "arj v" reads "001) PATH/NAME", with as many digits as
// the member number needs ("1001) NAME" from the thousandth member on).
bool MemberLine(const std::string& line, std::string& name) {
  std::size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  if (digits == 0 || line.compare(digits, 2, ") ") != 0) return false;
  name = line.substr(digits + 2);
  while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
  return !name.empty();
}

// arj reads wildcards and list files ("!NAME") in its arguments; an archive
// path is always absolute and never holds a wildcard.
bool IsPlainHostPath(const std::string& hostPath) {
  return !hostPath.empty() && hostPath[0] == '/' &&
         hostPath.find_first_of("*?") == std::string::npos;
}

// The one regular file arj left in its private directory, at most a member's
// size; never through a link.
bool ReadOnlyFile(const std::string& dir, std::string& bytes) {
  std::error_code ec;
  std::string path;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    path = e.path().string();
    ++files;
  }
  if (ec || files != 1) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) <= kArchiveMemberLimit;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    ok = read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  close(fd);
  return ok;
}

}  // namespace

std::string ArjProgram() {
  if (const char* configured = std::getenv("CORVANTILE_ARJ"))
    return IsExecutableFile(configured) ? configured : "";
  for (const char* path : {"/usr/bin/arj", "/usr/local/bin/arj", "/bin/arj"})
    if (IsExecutableFile(path)) return path;
  return "";
}

void SetArjTimeLimit(std::chrono::milliseconds limit) {
  arjTimeLimit = limit;
}

ArchiveListing ListArj(const std::string& hostPath, const std::string& scratchDir) {
  ArchiveListing listing;
  if (!IsPlainHostPath(hostPath) || access(hostPath.c_str(), R_OK) != 0) {
    listing.error = ArchiveError::cannotOpen;
    return listing;
  }
  const ArjRun run = RunArj({"arj", "v", "-y", hostPath}, scratchDir.empty() ? "/" : scratchDir);
  std::size_t start = 0;
  std::string name;
  while (start < run.output.size()) {
    std::size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    if (MemberLine(run.output.substr(start, end - start), name)) listing.names.push_back(name);
    start = end + 1;
  }
  if (!run.started)
    listing.error = ArchiveError::noArchiver;
  else if (run.status != 0)
    listing.error = ArchiveError::damaged;
  return listing;
}

MemberRead ExtractArj(const std::string& hostPath, const std::string& storedName,
                      const std::string& scratchDir) {
  MemberRead read{storedName, "", ArchiveError::noArchiver, {}};
  if (scratchDir.empty() || !IsPlainHostPath(hostPath)) return read;
  std::string dir = scratchDir + "/arj.XXXXXX";
  if (!mkdtemp(dir.data())) return read;
  // -p: the name must match the stored path whole, so a bare name never
  // reaches a member of the same name in a folder.
  const ArjRun run = RunArj({"arj", "e", "-y", "-p", hostPath, storedName}, dir);
  if (run.started)
    read.error = run.status == 0 && ReadOnlyFile(dir, read.bytes) ? ArchiveError::none
                                                                  : ArchiveError::unreadable;
  if (read.error != ArchiveError::none) read.bytes.clear();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return read;
}

}  // namespace archive_detail
