// Copying and moving files into their areas: main menu item 3.
//
// The sysop names a source directory; every file there with an extension is
// looked up in the index. On-line files are copied or moved into their
// record's directory, off-line files are deleted, moved elsewhere or left
// (off_line_questions.h), and everything else is listed as not moved with its reason.
// The master database is only read. Returns to the main menu, which starts a
// fresh start-up cycle.
#pragma once

struct State;

void CopyMoveFiles(State& s);
