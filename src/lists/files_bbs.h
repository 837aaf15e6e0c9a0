// The FILES.BBS listing of every area, for BBS software that reads them: the
// screen over WriteAllFilesBbs (jobs/lists/lists.h).
#pragma once

struct State;

enum class FilesBbsOutcome {
  written,   // every area was dealt with
  endLists,  // a directory could not be created: the lists function ends
};

// Shows the progress window and writes each area's listing from the visit's
// loaded lists (s.lists), asking before a missing listing directory is
// created; every error gets its window as it is met.
FilesBbsOutcome WriteFilesBbsAll(State& s);
