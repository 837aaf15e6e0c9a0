/*
 * Keeps victim files in a directory outside the drive, plants links and special files inside it,
 * and tells afterwards whether the victims were touched. Victim stores a snapshot of each file it
 * makes; VictimsUnchanged takes a fresh one and compares, and Strangers lists the names that have
 * no snapshot. Victims and plants therefore have to be in place before the job under test runs.
 * FinishesWithin runs such a job in a forked child, so that one blocked on a FIFO fails the test
 * instead of hanging it.
 */
#include "support/hostile_tree.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/test_bbs.h"

namespace hostile {

// A missing path gives the default state, with exists false. lstat looks at a link itself, so a
// victim replaced by a link differs in mode even when the bytes read through it match.
FileState StateOf(const std::string& hostPath) {
  FileState state;
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return state;
  state.exists = true;
  state.mode = st.st_mode;
  state.owner = st.st_uid;
  state.group = st.st_gid;
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  state.bytes = ss.str();
  return state;
}

HostileTree::HostileTree(TempBbs& bbs) : bbs_(bbs) {
  // mkdtemp replaces the X characters in place, so it needs a writable string.
  std::string templ = bbs.root() + ".outside.XXXXXX";
  outside_ = ::mkdtemp(templ.data());
}

HostileTree::~HostileTree() {
  std::error_code ec;
  std::filesystem::remove_all(outside_, ec);
}

std::string HostileTree::Victim(const std::string& name, const std::string& bytes, mode_t mode) {
  std::string path = Outside(name);
  {
    // The inner block closes the stream before the snapshot below; otherwise the bytes could still
    // sit in its buffer. chmod then sets the exact mode, whatever the umask.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(path.c_str(), mode);
  victims_[path] = StateOf(path);
  return path;
}

void HostileTree::Symlink(const std::string& relative, const std::string& target) const {
  // An existing file of that name is unlinked first, because symlink fails on a taken name. The
  // target is stored as text and need not exist.
  std::string path = bbs_.Host(relative);
  ::unlink(path.c_str());
  EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
}

void HostileTree::Fifo(const std::string& relative) const {
  std::string path = bbs_.Host(relative);
  ::unlink(path.c_str());
  EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0) << path << ": " << std::strerror(errno);
}

void HostileTree::Socket(const std::string& relative) const {
  std::string path = bbs_.Host(relative);
  ::unlink(path.c_str());
  // bind creates the socket file, which stays in the directory after the descriptor is closed.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating zero that strcpy writes.
  ASSERT_LT(path.size(), sizeof address.sun_path) << "socket path too long: " << path;
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << path << ": " << std::strerror(errno);
  ::close(fd);
}

void HostileTree::Sparse(const std::string& relative, off_t size) const {
  std::string path = bbs_.Host(relative);
  { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
  EXPECT_EQ(::truncate(path.c_str(), size), 0) << path << ": " << std::strerror(errno);
}

::testing::AssertionResult HostileTree::VictimsUnchanged() const {
  for (const auto& [path, before] : victims_) {
    FileState now = StateOf(path);
    if (!(now == before)) {
      return ::testing::AssertionFailure()
             << path << " changed: " << (now.exists ? "" : "removed, ") << "bytes "
             << (now.bytes == before.bytes ? "same" : "different") << ", mode " << std::oct
             << before.mode << " -> " << now.mode << std::dec << ", owner " << before.owner
             << " -> " << now.owner;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> HostileTree::Strangers() const {
  std::vector<std::string> names;
  std::error_code ec;
  // Entry paths begin with outside_ exactly as Outside builds them, so they match the keys of
  // victims_. A directory that cannot be opened yields no names.
  for (const auto& entry : std::filesystem::directory_iterator(outside_, ec)) {
    if (!victims_.count(entry.path().string())) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Changes fn makes in memory stay in the child; only files and the exit status reach the caller.
// On a timeout the child's process group is killed, then the child itself in case it had not yet
// made its group, and it is reaped; *status stays untouched.
bool FinishesWithin(double seconds, const std::function<int()>& fn, int* status) {
  seconds = TimeLimit(seconds);  // a sanitizer build runs several times slower
  pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    ::_exit(fn());
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int wstatus = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, &wstatus, WNOHANG) == child) {
      // A child ended by a signal gives -1. An exit status keeps only the low 8 bits, so 256 from
      // fn arrives as 0.
      if (status) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(-child, SIGKILL);
  ::kill(child, SIGKILL);
  ::waitpid(child, &wstatus, 0);
  return false;
}

}  // namespace hostile
