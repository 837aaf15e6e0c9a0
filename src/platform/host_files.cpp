#include "platform/host_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// A descriptor closed at the end of its scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  int Release() {
    int kept = fd;
    fd = -1;
    return kept;
  }
};

// The part of host below root ("" for root itself); false when host does not
// start with root as a whole component.
bool RelativeTo(const std::string& root, const std::string& host, std::string& relative) {
  if (root == "/") {
    relative =
        host.substr(host.find_first_not_of('/') == std::string::npos ? host.size()
                                                                     : host.find_first_not_of('/'));
    return !host.empty() && host[0] == '/';
  }
  if (host.compare(0, root.size(), root) != 0) return false;
  if (host.size() == root.size()) {
    relative.clear();
    return true;
  }
  if (host[root.size()] != '/') return false;
  relative = host.substr(root.size() + 1);
  return true;
}

// True when the real path of an existing path lies at or below root.
bool RealPathInside(const std::string& root, const std::string& existing) {
  char resolved[PATH_MAX];
  if (!realpath(existing.c_str(), resolved)) return false;
  char realRoot[PATH_MAX];
  const std::string rootReal = realpath(root.c_str(), realRoot) ? realRoot : root;
  std::string ignored;
  return RelativeTo(rootReal, resolved, ignored);
}

// openat2 below a directory descriptor: the descriptor, or -1 with errno
// (ENOSYS where the kernel lacks the call).
int OpenAt2Beneath(int dirFd, const std::string& relative, int flags) {
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long fd =
        syscall(SYS_openat2, dirFd, relative.empty() ? "." : relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != EINTR) return static_cast<int>(fd);
  }
}

// Opens host below root: 0 and the descriptor, or an errno value. A path
// that openat2 refuses as leaving root (EXDEV: also any absolute symbolic
// link) is decided by its real path, so a link the sysop made to another
// place on the same drive still opens.
int OpenBeneath(const std::string& root, const std::string& host, int flags, int& fd) {
  std::string relative;
  if (!RelativeTo(root, host, relative)) return EXDEV;
  Descriptor dir{open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) return errno;
  fd = OpenAt2Beneath(dir.fd, relative, flags);
  if (fd >= 0) return 0;
  const int err = errno;
  if (err != EXDEV && err != ENOSYS) return err;
  const std::size_t slash = host.find_last_of('/');
  const std::string parent = slash == 0 ? "/" : host.substr(0, slash);
  // The parent must lie inside; a final link followed must too.
  if (!RealPathInside(root, parent)) return EXDEV;
  if (!(flags & O_NOFOLLOW) && !RealPathInside(root, host)) return EXDEV;
  fd = open(host.c_str(), flags);
  return fd < 0 ? errno : 0;
}

}  // namespace

int OpenRegularFile(const std::string& root, const std::string& host, LastLink last, int& fd) {
  fd = -1;
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (last == LastLink::noLink) flags |= O_NOFOLLOW;
  Descriptor opened;
  if (root.empty() || root == "/") {
    opened.fd = open(host.c_str(), flags);
    if (opened.fd < 0) return errno;
  } else if (int err = OpenBeneath(root, host, flags, opened.fd)) {
    return err;
  }
  struct stat st;
  if (fstat(opened.fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  const int status = fcntl(opened.fd, F_GETFL);
  if (status < 0 || fcntl(opened.fd, F_SETFL, status & ~O_NONBLOCK) != 0) return errno;
  fd = opened.Release();
  return 0;
}

bool LiesBeneath(const std::string& root, const std::string& host) {
  if (root == "/") return true;
  Descriptor dir{open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  // The longest part of the path that exists decides: what is missing will
  // be created inside it. Most paths exist: one openat2 settles them.
  std::string existing = host;
  for (;;) {
    std::string relative;
    if (!RelativeTo(root, existing, relative)) return false;
    if (relative.empty()) return true;
    if (dir.fd >= 0 && Descriptor{OpenAt2Beneath(dir.fd, relative, O_PATH | O_CLOEXEC)}.fd >= 0)
      return true;
    struct stat st;
    // An entry that exists but was refused (a link out of the drive, an
    // absolute link, a dangling one) is judged by its real path.
    if (lstat(existing.c_str(), &st) == 0) return RealPathInside(root, existing);
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return false;
    existing.resize(slash);
  }
}

std::string ReasonOf(int errorNumber) {
  if (errorNumber == kNotRegularFile) return "Not a regular file";
  if (errorNumber == ELOOP) return "Is a symbolic link";
  if (errorNumber == EXDEV) return "Leads out of its drive";
  return std::strerror(errorNumber);
}
