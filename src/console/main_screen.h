// The main screen and the small screen routines every subsystem shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/version.h"
#include "store/config_file.h"

struct State;

// The program's name on the top bar.
inline constexpr std::string_view kProgramTitle = " Corvantile v2.10 ";
static_assert(kProgramTitle.find(kProgramVersion) != std::string_view::npos,
              "the top bar and --version name the same version");

// The top bar at row 1 of the work page: the date and time in
// BarColors.normal around the program's name in BarColors.highlight.
void DrawTopBar(State& s);

// Draws the main screen on page 1 while page 0 stays shown, then shows page 1.
void DrawMainScreen(State& s);

// One step of the turning bar at the cursor of the work page, in the current
// colours; the cursor moves to the start of the next line.
void AdvanceSpinner(State& s);
// The phase that steps calls of AdvanceSpinner leave behind (the phase runs
// 1..8; from phase p, n steps end on ((p + n - 1) mod 8) + 1).
std::int16_t SpinnerPhaseAfter(std::int16_t phase, std::int64_t steps);

// The three memory figures at row 25, columns 60, 67 and 74.
void ShowMemoryFigures(State& s, const ColorPair& colors);

// The current time as hh:mm:ss and the date as mm-dd-yyyy.
std::string TimeText(State& s);
std::string DateText(State& s);
