// The FILES.BBS listing of every area, for BBS software that reads them.
#pragma once

#include <string>

struct State;

enum class FilesBbsOutcome {
  Written,   // every area was dealt with
  EndLists,  // a directory could not be created: the lists function ends
};

// Writes each area's listing at its listPath, keeping the previous one as
// FILES.BAK in the same directory. A CD-ROM area whose listing lies in its
// own files directory (on the CD) is skipped. A listing that cannot be
// written gets an error window and its old file stays; the other areas are
// still written.
FilesBbsOutcome WriteFilesBbsAll(State& s);
