// What the lists function keeps for one visit, from entering main menu item 2
// until its menu is left; nothing of it outlives the visit.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "lists/lists_database.h"

// The files and thousands of bytes of an area (or of all areas): on-line
// means availability "+", off-line everything else. The kilobyte sums are
// kept in 64 bits so that a huge database cannot overflow them.
struct AreaTotals {
  std::int32_t onLineFiles = 0;
  std::int64_t onLineKbytes = 0;
  std::int32_t offLineFiles = 0;
  std::int64_t offLineKbytes = 0;
};

struct ListsState {
  ListsDatabase db;
  std::vector<AreaTotals> areaTotals;  // [a] for areas 1 to areaCount; [0] unused
  AreaTotals grandTotals;
  // The file-requestable directories, each a line of the F'Req file followed
  // by a backslash; loaded by the first catalogue list of a visit.
  std::vector<std::string> freqDirectories;
  std::unordered_set<std::string> freqLookup;
  bool includeCdRomFiles = false;  // the answer to the CD-ROM question
};
