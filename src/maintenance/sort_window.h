// Sorting the master file: main menu item 7, and leaving the master file
// editor after a deletion.
#pragma once

struct State;

// Puts the master database in order in up to three passes, each on its own
// line of the "Sorting Records" window drawn over the underPage:
// compacting (only with sortPending set: deleted records change places with
// records in use from the end, masterCount is trimmed and the index is
// re-created), the index by area, and the index by name within each area.
// Returns when done, with the window shown on page 3.
void SortMasterFile(State& s);
