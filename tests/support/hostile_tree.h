// Plants what a stranger with write access to an upload or area directory
// can leave there (symbolic links, FIFOs, sockets, huge files) and keeps the
// files outside the drive that those plants aim at, so that a test can run
// a job over the tree and check that nothing outside was touched.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/temp_bbs.h"

namespace hostile {

// The state of one file outside the drive: its bytes, mode and owner.
struct FileState {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& hostPath);

class HostileTree {
 public:
  // A directory outside the drive of bbs (beside its root) for the victims.
  explicit HostileTree(TempBbs& bbs);
  ~HostileTree();
  HostileTree(const HostileTree&) = delete;
  HostileTree& operator=(const HostileTree&) = delete;

  // Makes a file outside the drive that a plant points at; returns its host
  // path. Every victim is checked by VictimsUnchanged.
  std::string Victim(const std::string& name, const std::string& bytes, mode_t mode = 0600);
  // The host path of a name in the outside directory (not made).
  std::string Outside(const std::string& name) const { return outside_ + "/" + name; }

  // Plants below the drive root (paths relative to it, "UPLOADS/KEYS.TXT").
  void Symlink(const std::string& relative, const std::string& target) const;
  void Fifo(const std::string& relative) const;
  void Socket(const std::string& relative) const;
  // A sparse file of the given size (its bytes read as zeros).
  void Sparse(const std::string& relative, off_t size) const;

  // True when every victim still has the bytes, mode and owner it was made
  // with; the failure message names the first that changed.
  ::testing::AssertionResult VictimsUnchanged() const;
  // Names in the outside directory that no Victim call made.
  std::vector<std::string> Strangers() const;

 private:
  TempBbs& bbs_;
  std::string outside_;
  std::map<std::string, FileState> victims_;
};

// Runs fn in a child process and waits at most seconds for it (TimeLimit:
// longer in a sanitizer build); the child is killed when it runs over. Returns true when fn
// returned in time, and puts its exit status (0 when fn returned) into *status.
bool FinishesWithin(double seconds, const std::function<int()>& fn, int* status = nullptr);

}  // namespace hostile
