// Files that the master database marks off-line, found in the source
// directory of a copy/move run: deleted, moved to a directory the sysop names
// for each file, or left alone, as the run's off-line action says.
#pragma once

#include "copymove/copymove_run.h"

struct State;

// Handles the current file of the run. The caller has set the reason to
// "-Marked As OFF-LINE" and writes the not-moved line afterwards with the
// reason as it then stands. kEndRun when the sysop ended the run.
Flow HandleOffLineFile(State& s, CopyMoveRun& run);
