/*
 * Manages a scratch directory from creation to removal and takes a lock on another directory. The
 * path MakeScratchDirectory returns feeds the other scratch functions, which all accept its ""
 * failure value and then do nothing. The lock is independent of them and lasts while its
 * descriptor stays open.
 */
#include "platform/run_resources.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

std::string MakeScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvantile.XXXXXX";
  if (!mkdtemp(templ.data())) return "";
  return templ;
}

void RemoveScratchDirectory(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

bool ScratchDirectoryPresent(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link at this path counts as absent.
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void EmptyScratchDirectory(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  // Entries are collected before any is deleted, because a directory iterator need not cope with
  // changes made during its walk.
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    leftovers.push_back(it->path());
  for (const auto& p : leftovers) std::filesystem::remove_all(p, ec);
}

std::string WriteScratchFile(const std::string& scratchDir, const std::string& name,
                             const std::string& bytes) {
  if (scratchDir.empty() || name.empty() || name.find('/') != std::string::npos) return "";
  const std::string target = scratchDir + "/" + name;
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return "";
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close stands left of && so that it runs even after a failed or short write.
  ok = close(fd) == 0 && ok;
  if (ok) return target;
  unlink(target.c_str());
  return "";
}

int LockDirectory(const std::string& hostDirectory) {
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -2;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? -1 : -2;
  }
  return fd;
}
