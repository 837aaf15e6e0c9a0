// The colour set-up: item 11 of the general configuration editor.
#pragma once

#include <string>

struct State;

// Lets the sysop change the six colour sets on a sample screen; every change
// is in force at once. Entered with page 3 showing the configuration window
// and the editing help; returns the ColorLine of the colours in force.
std::string ColorSetup(State& s);

enum class ColorStep { down, up };

// One step of a colour number through 0..largest with wrap-around, stepping
// over the partner's number so that the two never become equal.
int AdjustColor(int value, ColorStep direction, int largest, int partner);
