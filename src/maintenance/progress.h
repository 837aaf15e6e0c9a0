// The progress marks that the sort and the index re-creation share.
#pragma once

#include <cstdint>

struct State;

// The current time and a blank over the clock of the top bar (row 1,
// column 72) in BarColors.normal.
void ShowTopBarTime(State& s);

// Turns the spinner at (row, column) by the given number of steps in the
// current colours, printing only the last one: work done in memory moves the
// bar as far as the record-by-record job would have, for one screen write.
void TurnSpinner(State& s, int row, int column, std::int64_t steps);
