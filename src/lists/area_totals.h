// The area totals of the lists function: files and kilobytes on-line and
// off-line for every area, and their sums.
#pragma once

#include <cstdint>

struct State;
struct AreaTotals;

// Adds one file's size to a running kilobyte total: the total plus size / 1000,
// rounded to the nearest whole number with an exact half going to the even
// neighbour (so the rounding happens at every file, on the running total).
std::int64_t AddKbytes(std::int64_t kbytes, std::int32_t size);

// Fills s.lists.areaTotals and grandTotals from the loaded database in one
// pass over each area's files in index order. Every file an index entry of
// areas 1 to areaCount points to is counted, deleted or not. Keeps the
// spinner turning at row 11, column 12 of the work page and leaves the
// spinner phase where one step per area and per index read would leave it.
void ComputeAreaTotals(State& s);

// The "Calculating File Area Totals" window on page 3 over page 2, the
// totals, and the tick that ends the calculation.
void ShowAreaTotalsWindow(State& s);
