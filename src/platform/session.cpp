/*
 * Creates and removes a scratch directory and locks another one without waiting; the lock holds
 * until the returned descriptor is closed.
 */
#include "platform/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

std::string MakeScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvantile.XXXXXX";
  // mkdtemp fills in the X characters in place, so templ then holds the real path.
  if (!mkdtemp(templ.data())) return "";
  return templ;
}

void RemoveScratchDirectory(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

int LockDirectory(const std::string& hostDirectory) {
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -2;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may change errno.
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? -1 : -2;
  }
  return fd;
}
