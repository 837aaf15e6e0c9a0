// Re-creating the index from the master file: main menu item 6.
#pragma once

struct State;

// Runs the index re-creation job, showing its progress on row 13 of the
// caller's window and the time on the top bar, and leaves the shared record
// buffers as the record-by-record job leaves them.
void RebuildIndex(State& s);
