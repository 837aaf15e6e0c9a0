// The files below a root that this process opens while it is watched: the
// bench compares the files a job opens with those its floor reads.
#pragma once

#include <string>
#include <vector>

class OpenedFiles {
 public:
  // Watches every directory below the root (fanotify, which needs the
  // capability to administer the system; without it nothing is watched).
  explicit OpenedFiles(const std::string& root);
  ~OpenedFiles();
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;
  // False when the files could not be watched, or more were opened than the
  // kernel keeps events for.
  bool watched() const { return fd_ >= 0 && !overflowed_; }
  // The regular files below the root opened since the watch began (paths
  // relative to the root, sorted, each once); ends the watch.
  std::vector<std::string> Collect();

 private:
  std::string root_;
  int fd_ = -1;
  bool overflowed_ = false;
};

// The regular files below the root that this process maps or holds open
// now (relative paths, sorted, each once).
std::vector<std::string> MappedFiles(const std::string& root);
