// Moving every record of an old path to the new one after a path rewrite in
// the record form (called once the rewritten record has been saved).
#pragma once

struct State;

// Does nothing unless a path rewrite is pending. Otherwise every master
// record reached through the index whose path equals the old path (trailing
// blanks removed, exact case) gets the saved record's path. Area numbers,
// names and descriptions stay; afterwards the buffers hold the shown record
// again and page 2 is shown.
void GlobalPathChange(State& s);
