/*
 * Polls for a directory's lock and keeps its descriptor in fd_ until the object is destroyed, so
 * the lock is meant to live as long as the object.
 */
#include "cli/directory_lock.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/run_resources.h"

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(100);

}  // namespace

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);
}

LockResult DirectoryLock::Take(const std::string& hostDirectory, int waitSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    int fd = LockDirectory(hostDirectory);
    if (fd >= 0) {
      fd_ = fd;
      return LockResult::held;
    }
    // -1 means another copy holds the lock and is worth another try; other negative values end the
    // wait at once.
    if (fd != -1) return LockResult::failed;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return LockResult::busy;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kRetryInterval, deadline - now));
  }
}
