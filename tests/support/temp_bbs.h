// A temporary BBS without the test framework: drive C: mapped onto a fresh
// host directory, a State whose current directory is the BBS's start-up
// directory, and helpers to make its files. The screen tests use it through
// TestBbs; the fuzz targets use it directly, one for every input.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/state.h"

class TempBbs {
 public:
  // Makes C:\ (a temporary host directory) with the start-up directory
  // C:\<startDir> and C:\BBS inside it, and resets the scripted device.
  // The destructor removes it and goes back to the host working directory
  // it found.
  explicit TempBbs(const std::string& startDir = "CORV");
  ~TempBbs();
  TempBbs(const TempBbs&) = delete;
  TempBbs& operator=(const TempBbs&) = delete;

  State& s() { return *state_; }
  const std::string& root() const { return root_; }
  // Host path of a path below the drive root ("CORV/CORVANTI.CNF").
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  // Every regular file below the drive root (the scratch directory left
  // out) by relative path, with its bytes.
  std::map<std::string, std::string> Files() const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;

  // CORVANTI.CNF with the given items (1-10) and the default colour line;
  // item 7 (the BBS directory) defaults to C:\BBS\.
  void WriteConfig(std::vector<std::string> items = {});
  // FILECFG.PRO in C:\BBS\ with one record per area: description, listing
  // path, files path, CD-ROM flag; other bytes are filled with a pattern.
  struct Area {
    std::string description, listPath, filesPath;
    char cdRom = '0';
  };
  void WriteAreas(const std::vector<Area>& areas);
  static std::string AreaBytes(const Area& area, int seed);

 private:
  std::string root_;
  std::string previousDirectory_;  // the host working directory before the BBS
  std::unique_ptr<State> state_;
};
