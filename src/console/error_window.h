// The framed message of clear errors that leave the program running.
#pragma once

#include <string>

struct State;

// A framed message in ErrorWindowColors, centred, waiting for a key. Lines are
// CP437 text. Each line is wrapped at its blanks to the window's width (at
// most 72 columns), and the window grows downwards to hold every line whole.
void ShowErrorWindow(State& s, const std::string& title, const std::string& line1,
                     const std::string& line2 = "");
