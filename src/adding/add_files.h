// AddFiles: one adding operation. It finds the files the index does not know
// in a directory or in a FILES.BBS listing, lets the sysop review them
// (interactive adding) and collects the accepted ones in the new-file list.
//
// Settings (s.adding): kind and source; for an area import CurrentArea holds
// all four items of the area. Results: aborted (Esc in the dialogue or an
// error window), newFiles/newFileCount in the order accepted, scanDirectory.
// Files queued for deletion are deleted before AddFiles returns. The caller
// writes the new records; AddFiles itself only rewrites records when the
// sysop replaces an older version in the duplicate check.
//
// Pages: page 2 holds the caller's screen and is never drawn on; the
// operation's windows are composed on page 3, which is left shown.
#pragma once

struct State;

void AddFiles(State& s);

// The directory source: one pass over the scan directory (s.adding.scanDirectory).
void RunDirectoryPass(State& s);
