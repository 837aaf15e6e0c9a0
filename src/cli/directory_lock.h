// The lock on the start-up directory that the full-screen program holds for
// its whole run: a command takes the same one, so a command and the program
// (or two commands) never work on the same database at once.
#pragma once

#include <string>

enum class LockResult { held, busy, failed };

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock on a host directory. While another copy holds it, tries
  // again every tenth of a second for up to waitSeconds (0: once only).
  LockResult Take(const std::string& hostDirectory, int waitSeconds);

 private:
  int fd_ = -1;
};
