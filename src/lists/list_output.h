// Writing a finished list file, and the error window when that fails.
#pragma once

#include <string>

#include "store/datafile.h"

struct State;

// Starts the new version of the file at a DOS path (written beside it, so a
// failure leaves the old file as it was). On failure shows an error window
// naming the file and the reason, and returns false.
bool OpenListFile(State& s, const std::string& dosPath, ReplacementFile& file);

// Puts the finished file in place; on failure shows the error window, keeps
// the old file and returns false.
bool CommitListFile(State& s, const std::string& dosPath, ReplacementFile& file);

// Shows the list error window with two lines of text.
void ShowListError(State& s, const std::string& line1, const std::string& line2);
