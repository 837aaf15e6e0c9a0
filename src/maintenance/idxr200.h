// Re-creating the index from the master file: main menu item 6, and the end
// of compacting in the sort.
#pragma once

#include <string>

struct State;

// Writes CORVDATA.IDX anew: one entry per master record 1..masterCount, in
// master-record order, carrying the record's name and the lowest area whose
// files directory equals the record's path (0 when none does); indexCount
// becomes masterCount. Shows its progress on row 13 of the caller's window
// and the time on the top bar. Does nothing without a CORVDATA.BBS. The new
// index replaces the old one in one step, so an interruption leaves the old
// index as it was.
void RebuildIndex(State& s);

// The same from master records 1..masterCount already in memory (the sort's
// compacting holds them), so the master file is not read again.
void RebuildIndexFrom(State& s, const std::string& masterBytes);
