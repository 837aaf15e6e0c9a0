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

// The i-th of a run of 8.3 names that share their first four characters,
// as a CD-ROM of numbered files has them: DISK0001.ZIP ... DISK000Z.ZIP,
// DISK0010.ZIP, and so on (up to 36^4 - 1).
inline std::string OnePrefixName(int i) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name = "DISK0000.ZIP";
  for (int k = 7; k >= 4; --k, i /= 36) name[k] = digits[i % 36];
  return name;
}
