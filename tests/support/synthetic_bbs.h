// A synthetic BBS at scale for benchmarks and fault tests: a FILECFG.PRO,
// the three data files with realistic names, sizes, availabilities and
// descriptions, deleted records, a shuffled index, a FILES.BBS per area, a
// directory of new uploads (some of them ZIP archives with a FILE_ID.DIZ) and
// a directory of known files waiting to be copied into their areas.
#pragma once

#include <string>
#include <vector>

struct SyntheticOptions {
  int files = 100000;
  int areas = 200;
  int deletedPercent = 2;
  int newFiles = 10000;
  int newZips = 1000;
  int knownIncoming = 1000;
  unsigned seed = 1;
};

struct SyntheticBbs {
  std::string root;               // the host directory that is drive C:
  std::string startDir = "CORV";  // C:\CORV: configuration and data files
  struct Incoming {
    std::string name;
    int area;
  };
  std::vector<Incoming> incoming;  // the known files in C:\INCOMING and their areas
};

// Writes the BBS under root (which must exist and be empty).
SyntheticBbs MakeSyntheticBbs(const std::string& root, const SyntheticOptions& options);
