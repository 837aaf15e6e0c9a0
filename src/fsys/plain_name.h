// The plain file name rule for member names read from an archiver's listing.
// Such names come from uploaded archives; only a plain name may go into a
// command line or be used as a file name.
#pragma once

#include <string_view>

// True for a DOS file name (IsValid83Name, platform/drives.h) that does not
// start with "-" (an archiver would read it as an option) and is not a DOS
// device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$, with any
// extension). Drives, path separators, blanks, wildcards, double quotes and
// "<>|" are refused; the names go to child programs as arguments, never
// through a shell, so "&" and "'" are as harmless as any letter.
bool IsPlainFileName(std::string_view name);
