// The review of the long-named files of a directory pass ("My Game
// v1.2.zip"): each is shown with the DOS name proposed for it and its long
// name; Enter renames it on disk and takes it on as any new file, N lets the
// sysop type another DOS name, Esc leaves it as it is.
#pragma once

struct State;
struct IndexTable;
struct AddingRun;

// True when the scan directory holds a long-named regular file to review.
bool HoldsLongNamedFiles(State& s);

// Reviews the long-named regular files of the scan directory, in the order
// their aliases are planned; availability is the mark of the pass's files.
void ReviewLongNamedFiles(State& s, AddingRun& run, IndexTable& table, char availability);
