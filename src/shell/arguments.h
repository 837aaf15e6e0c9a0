// The program's command line. The full-screen program takes no arguments;
// --help and --version answer before anything else is set up, so they work
// without a terminal and outside every drive.
#pragma once

#include <cstdio>
#include <optional>

// The version the top bar shows after the program's name.
inline constexpr const char* kProgramVersion = "2.10";

// Handles the arguments (argv[1] to argv[argc - 1]). Returns nothing when
// there are none and the full-screen program is to start; otherwise the exit
// status to end with at once: 0 after --help (-h) or --version (-V), with
// the text on out; 1 for anything else, with a message on err.
std::optional<int> HandleArguments(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err);
