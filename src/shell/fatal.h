// The one failure the program cannot work around: a data file that cannot be
// opened, read or written.
#pragma once

#include <string>

struct State;

// Shows an error window naming the file and the system's reason, waits for a
// key and ends the program without touching anything else.
[[noreturn]] void FatalFileError(State& s, const std::string& fileName, int errorNumber);

// A framed message in ErrorWindowColors, centred, waiting for a key. Lines are
// CP437 text; used for clear messages that leave the program running. Each
// line is wrapped at its blanks to the window's width (at most 72 columns),
// and the window grows downwards to hold every line whole.
void ShowErrorWindow(State& s, const std::string& title, const std::string& line1,
                     const std::string& line2 = "");
