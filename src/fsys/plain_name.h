// The plain file name rule for member names read from an archiver's listing.
// Such names come from uploaded archives; only a plain name may go into a
// command line or be used as a file name.
#pragma once

#include <string_view>

// True for one to eight characters, optionally a dot and one to three more,
// made of ASCII letters, digits and the punctuation "_-$~!#@", not starting
// with "-" (an archiver would read it as an option) and not a DOS device name
// (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$, with any extension).
// Drives, path separators, blanks, wildcards, quotes and every character the
// command interpreter treats specially are refused.
bool IsPlainFileName(std::string_view name);
