// The catalogue lists for callers: all files, on-line files, off-line files.
#pragma once

#include <string>

struct State;

enum class ListKind { All, OnLine, OffLine };

// Writes the list of a kind to its configured name (item 4, 5 or 6) in the
// start-up directory, replacing the old list whole. Loads the F'Req
// directories when they are not loaded yet and asks the CD-ROM question when
// a CD-ROM area exists. A name that is empty, not a plain file name, or that
// cannot be written gets an error window; the old list is then kept.
void MakeCatalogueList(State& s, ListKind kind);
