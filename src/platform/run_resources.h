// Per-run resources of the host: the private scratch directory and the lock
// that keeps a second copy out of the same start-up directory.
#pragma once

#include <string>

// Makes a private directory (mode 0700); "" on failure.
std::string MakeScratchDirectory();

// Removes the scratch directory and everything in it.
void RemoveScratchDirectory(const std::string& path);
// True while the scratch directory is there (a cleaner of /tmp may have
// removed it while the program ran).
bool ScratchDirectoryPresent(const std::string& path);

// Removes everything in the scratch directory, which holds nothing but what
// the program put there.
void EmptyScratchDirectory(const std::string& path);

// Writes bytes as a new file of the scratch directory under a plain name,
// never through a link and never over another file. Returns its host path,
// "" when it cannot be written (nothing is left behind then).
std::string WriteScratchFile(const std::string& scratchDir, const std::string& name,
                             const std::string& bytes);

// Takes an exclusive lock on a directory for the whole run. Returns the
// descriptor holding the lock, -1 when another copy holds it, -2 on error.
int LockDirectory(const std::string& hostDirectory);
