// AddFiles: one adding operation. It finds the files the index does not know
// in a directory or in a FILES.BBS listing, lets the sysop review them
// (interactive adding) and collects the accepted ones in the new-file list.
//
// Settings (the caller's AddingRun): kind and source; for an area import
// CurrentArea holds all four items of the area. Results, in the same run:
// aborted (Esc in the dialogue or an error window), newFiles/newFileCount in
// the order accepted; the scan directory goes to State::scanDirectory.
// Files queued for deletion are deleted before AddFiles returns. The caller
// writes the new records; AddFiles itself only rewrites records when the
// sysop replaces an older version in the duplicate check.
//
// Pages: page 2 holds the caller's screen and is never drawn on; the
// operation's windows are composed on page 3, which is left shown.
#pragma once

#include "adding/adding_run.h"

struct State;

void AddFiles(State& s, AddingRun& run);

// The directory source: one pass over the scan directory (State::scanDirectory).
void RunDirectoryPass(State& s, AddingRun& run);
