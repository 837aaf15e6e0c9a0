// The program's version, as the top bar and --version show it.
#pragma once

inline constexpr const char* kProgramVersion = "2.10";
