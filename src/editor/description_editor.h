// The description editor of the record form: 11 lines of 45 characters
// edited as a block on page 3, with Ctrl+V to take marked lines of one of
// the file's documentation members as the new description.
#pragma once

#include <string>

struct State;

// Edits a 495-character description and returns the edited 495 characters
// (Ctrl+S, Ctrl+A and Esc all hand back the text as edited). Looks for the
// shown record's file first so that Ctrl+V can open it; when it cannot be
// found, Ctrl+V is unavailable. Sets the underPage to 3 and returns with page 3
// as work and shown page.
std::string EditDescription(State& s, const std::string& description);

// Where the shown record's file lies: the scan directory of the last adding
// operation (up to its last backslash) or the start-up directory, then the
// record's path, then the directories the sysop types. "" when the sysop
// gave up with Esc. The directory ends with a backslash.
std::string FindDocumentDirectory(State& s);
