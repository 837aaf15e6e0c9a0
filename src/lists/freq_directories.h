// The file-requestable (F'Req) directories: the lines of the file named by
// configuration item 8, each followed by a backslash.
#pragma once

#include <string>

struct State;

// Loads s.lists.freqDirectories from the F'Req file when the list is still
// empty. A missing or unreadable file, or an empty item 8, leaves the list
// empty, so that no area is file-requestable and the next list tries again.
void LoadFreqDirectories(State& s);

// True when some F'Req entry equals the files path (trailing blanks removed),
// byte for byte.
bool IsFileRequestable(const State& s, const std::string& filesPath);
