/*
 * Lists the files under a root that this process opens or holds, once through fanotify events and
 * once from /proc/self. The constructor sets the marks, the kernel queues events, and Collect
 * drains them and turns each descriptor back into a path. Lost events are noticed only while
 * draining, so watched() should be asked again after Collect.
 */
#include "opened_files.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The path below the root, "" for a path outside it.
std::string Below(const std::string& root, const std::string& path) {
  // The trailing slash keeps a sibling out: with root /a/b, /a/bc/x gives "" and /a/b/x gives "x".
  const std::string prefix = root + "/";
  return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "";
}

}  // namespace

OpenedFiles::OpenedFiles(const std::string& root) : root_(fs::canonical(root).string()) {
  fd_ = fanotify_init(FAN_CLASS_NOTIF | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  auto mark = [this](const std::string& dir) {
    return fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.c_str()) ==
           0;
  };
  bool ok = mark(root_);
  std::error_code ec;
  // A mark covers a directory's immediate children only, so each subdirectory needs its own; one
  // failed mark gives up the whole watch.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       ok && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) ok = mark(it->path().string());
  if (!ok) {
    close(fd_);
    fd_ = -1;
  }
}

OpenedFiles::~OpenedFiles() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> OpenedFiles::Collect() {
  std::set<std::string> paths;
  alignas(fanotify_event_metadata) char buffer[64 * 1024];
  // The descriptor is non-blocking, so read fails once the queue is empty and the loop ends.
  for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;) {
    auto* e = reinterpret_cast<fanotify_event_metadata*>(buffer);
    for (; FAN_EVENT_OK(e, n); e = FAN_EVENT_NEXT(e, n)) {
      if (e->mask & FAN_Q_OVERFLOW) overflowed_ = true;
      // An overflow event carries no descriptor.
      if (e->fd < 0) continue;
      char link[64], target[4096];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", e->fd);
      const ssize_t length = readlink(link, target, sizeof target - 1);
      const bool regular = (fcntl(e->fd, F_GETFL) & O_DIRECTORY) == 0;
      // Every event brings an open descriptor, closed before the filters below can skip it.
      close(e->fd);
      if (e->pid != getpid() || length <= 0 || !regular) continue;
      const std::string below = Below(root_, std::string(target, length));
      if (!below.empty() && fs::is_regular_file(root_ + "/" + below)) paths.insert(below);
    }
  }
  return {paths.begin(), paths.end()};
}

std::vector<std::string> MappedFiles(const std::string& root) {
  const std::string canonical = fs::canonical(root).string();
  std::set<std::string> paths;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // Mappings without a path, such as [heap], have no slash.
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos || line.ends_with(" (deleted)")) continue;
    const std::string below = Below(canonical, line.substr(slash));
    if (!below.empty()) paths.insert(below);
  }
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
    const std::string below = Below(canonical, fs::read_symlink(e.path(), ec).string());
    if (!ec && !below.empty() && fs::is_regular_file(canonical + "/" + below, ec))
      paths.insert(below);
  }
  return {paths.begin(), paths.end()};
}
