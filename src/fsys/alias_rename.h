// Giving a long-named upload its DOS name on disk: the directory's names as
// an alias must avoid them, and a rename that never replaces anything and
// never touches anything but a regular file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/drives.h"

// What a directory holds as far as aliases go.
struct LongNamedFiles {
  // The regular files (never a symbolic link, nothing starting with a dot)
  // whose names in upper case are no DOS names, in the directory's order.
  std::vector<std::string> longNames;
  // When each of them was last modified (host seconds since the epoch).
  std::vector<std::int64_t> modified;
  // Every entry's name in upper case, of whatever kind: what an alias must
  // not be.
  std::unordered_set<std::string> takenNames;
};

// Reads the directory once; a directory that cannot be read holds nothing.
LongNamedFiles ReadLongNamedFiles(const DosSystem& dos, std::string_view directory);

// The size, date and time of the regular file longName of the directory as
// a directory search would tell them (its name cut to 12); nullopt when it
// is no regular file (a link is not followed).
std::optional<FindEntry> LongNamedEntry(const DosSystem& dos, std::string_view directory,
                                        const std::string& longName);

// Renames the regular file longName of the directory to alias: 0, or the
// errno value why not (EEXIST when an entry of that name exists, ELOOP for a
// symbolic link, kNotRegularFile for anything else that is no regular file).
// An existing entry is never replaced: renameat2 with RENAME_NOREPLACE, or,
// on a file system without it, a second link made exclusively and the old
// name removed. The directory search's remembered count is dropped.
int RenameToAlias(DosSystem& dos, std::string_view directory, const std::string& longName,
                  const std::string& alias);

// Syncs the directory, so that the renames made in it are on the disk (once
// after many renames).
void SyncDirectory(const DosSystem& dos, std::string_view directory);
