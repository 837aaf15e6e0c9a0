// The catalogue lists for callers (all files, on-line files, off-line
// files): the screen over WriteCatalogueList (jobs/lists/lists.h).
#pragma once

#include "jobs/lists/lists.h"

struct State;

// Writes the list of a kind to its configured name (item 4, 5 or 6) in the
// start-up directory from the visit's loaded lists (s.lists), after the
// CD-ROM question when a CD-ROM area exists. A name that is empty, not a
// plain file name, or that cannot be written gets an error window; the old
// list is then kept.
void MakeCatalogueList(State& s, ListKind kind);
