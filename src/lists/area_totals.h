// The area totals of the lists function: the "Calculating File Area Totals"
// window over ComputeAreaTotals (jobs/lists/lists.h), with its spinner.
#pragma once

#include "jobs/lists/lists.h"

struct State;

// Fills s.lists.areaTotals and grandTotals from the loaded database (see
// ComputeAreaTotals in jobs/lists/lists.h). Keeps the spinner turning at row 11,
// column 12 of the work page and leaves the spinner phase where one step per
// area and per index read would leave it.
void ComputeAreaTotals(State& s);

// The "Calculating File Area Totals" window on page 3 over page 2, the
// totals, and the tick that ends the calculation.
void ShowAreaTotalsWindow(State& s);
