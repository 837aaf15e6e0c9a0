// The questions of a copy/move run about files the master database marks
// off-line, when they are to be moved: where to, and what to do when that
// drive has no room.
#pragma once

#include <optional>
#include <string>

struct State;

// Asks until a destination is typed (the offered one prefilled) and returns
// it as typed; the progress screen is shown again afterwards.
std::string AskOffLineDestination(State& s, const std::string& offered);

// The destination's drive has no room: "C" and a new destination (returned
// as typed), any other key to check the same one again (""), Esc to end the
// run (nullopt).
std::optional<std::string> AskAfterNoRoom(State& s, const std::string& offered);
