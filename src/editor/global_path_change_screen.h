// Moving every record of an old path to the new one after a path rewrite in
// the record form (called once the rewritten record has been saved).
#pragma once

#include <string>

struct State;

// Does nothing unless a path rewrite is pending. Otherwise every master
// record reached through the index whose path equals the old path (trailing
// blanks removed, exact case) gets the saved record's path. Area numbers,
// names and descriptions stay; afterwards the buffers hold the shown record
// again and page 2 is shown.
void GlobalPathChange(State& s);

// When records in use have the area path oldPath and newPath differs from it,
// asks over page 2 "Change the path of the N files of this area too? (Y/n)"
// and on yes moves every record of oldPath to newPath with the progress
// window of the global change. Page 2 is shown afterwards.
void OfferAreaPathChange(State& s, const std::string& oldPath, const std::string& newPath);
