// Writing a finished list file, and the error window when that fails.
#pragma once

#include <string>

struct State;

// Replaces the file at a DOS path with the bytes (temporary file and rename,
// so a failure leaves the old file as it was). On failure shows an error
// window naming the file and the reason, and returns false.
bool WriteListFile(State& s, const std::string& dosPath, const std::string& bytes);

// Shows the list error window with two lines of text.
void ShowListError(State& s, const std::string& line1, const std::string& line2);
