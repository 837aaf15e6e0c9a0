// Making sure the directory of an area's listing exists before it is written.
#pragma once

#include <string>

struct State;

enum class ListDirectory {
  Ready,     // the listing can be written
  SkipArea,  // the sysop pressed Esc: this area is left alone
  EndLists,  // a directory could not be created: the lists function ends
};

// Checks the first directory level below the drive's root of the listing
// path L (C:\BBS for C:\BBS\FILES\FILES.BBS); a listing in a drive's root
// needs nothing. When that level is missing, asks whether to create it; "C"
// creates every level of L's directory in turn, and a level that cannot be
// created shows the failure message and gives EndLists.
ListDirectory EnsureListDirectory(State& s, const std::string& listPath);
