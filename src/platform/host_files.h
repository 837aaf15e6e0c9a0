// Opening host files in directories that strangers can write: nothing is
// followed out of a drive, an upload that is a symbolic link is no file, and
// nothing but a regular file is ever opened in a way that could wait (a FIFO
// or a device named like a listing or an archive is refused at once).
#pragma once

#include <cerrno>
#include <string>

// The errno value these functions return for an entry that exists but is
// not a regular file (a FIFO, socket, device or directory).
inline constexpr int kNotRegularFile = EMEDIUMTYPE;

// Whether the last component of a path may be a symbolic link. Uploads and
// other files strangers name are opened with noLink; a link inside a drive
// that the sysop made (a listing kept elsewhere on the drive) may be
// followed, its target still checked.
enum class LastLink { follow, noLink };

// Opens a regular file for reading: O_NONBLOCK while it is opened (a FIFO
// opens at once instead of waiting for a writer), O_NOFOLLOW with noLink,
// then fstat must show a regular file and the flag is cleared. With a
// non-empty root the file must lie below that host directory, symbolic
// links followed (openat2 with RESOLVE_BENEATH from the root's descriptor;
// a real-path check where the kernel lacks it). 0 and an open descriptor,
// or an errno value: ELOOP for a link refused, kNotRegularFile, EXDEV for
// a path leading out of root.
int OpenRegularFile(const std::string& root, const std::string& host, LastLink last, int& fd);

// True when host (its longest existing part, symbolic links followed) lies
// at or below the host directory root. A root of "/" holds everything.
bool LiesBeneath(const std::string& root, const std::string& host);

// The system's reason for an errno value, with plain words for the values
// above ("Not a regular file", "Is a symbolic link").
std::string ReasonOf(int errorNumber);
