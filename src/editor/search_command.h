// The browser's Search command: the next record after the shown one, in
// index order and wrapping round (the shown record examined last), whose
// area description, path or name contains a text, or whose availability is
// a chosen character. The kind and text are kept for Continue until the
// editor is left.
#pragma once

struct State;

// Works on the key window of page 2 and may move the editor's position; one
// beep when nothing matches. Page 2 is shown afterwards.
void SearchRecords(State& s);
