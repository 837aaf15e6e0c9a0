// The long-name step of a directory pass: each regular file whose name is
// no DOS name ("My Game v1.2.zip") is renamed on disk to its alias
// (MYGAMEV1.ZIP), so that the pass and the BBS see it, and the pass learns
// the long name to keep with the file's record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fsys/dos_alias.h"
#include "jobs/adding/known_files.h"
#include "jobs/adding/new_file_entry.h"
#include "platform/drives.h"
#include "store/data_file.h"

// What a directory pass does with a long-named file.
enum class LongNameAction {
  skip,    // leave it as it is (the directory search does not show it)
  rename,  // give it its alias on disk
};

// Where an alias must not go besides the directory's own entries.
struct AliasNeighbours {
  const IndexTable* table = nullptr;  // the names records hold (none: no records)
  std::int16_t area = kAnyArea;       // ... records of this area (kAnyArea: any)
  std::vector<std::string> listings;  // FILES.BBS listings (DOS paths) whose names are taken
};

// A long name and the DOS name it was given.
struct RenamedFile {
  std::string longName;  // as on disk
  std::string alias;
};

// A long name that was to be renamed and was not, and why (an errno value:
// EEXIST when its alias appeared meanwhile, ELOOP when it became a link).
struct RenameFailure {
  std::string longName;
  std::string alias;
  int reason = 0;
};

struct LongNamePass {
  std::vector<RenamedFile> renamed;     // in alias order of giving (a dry run: would be)
  std::vector<std::string> skipped;     // left by the action skip
  std::vector<std::string> unmappable;  // nothing of them maps to a DOS name
  std::vector<RenameFailure> failed;
  // Left for the next pass: modified too recently, they may still be
  // arriving (an upload in progress keeps the name its sender gave it).
  std::vector<std::pair<std::string, std::int64_t>> tooRecent;  // name, seconds since

  // The long name each alias given on disk stands for.
  std::unordered_map<std::string, std::string> longNameOfAlias;
};

// Every name the directory, the records and the listings of the neighbours
// hold, in upper case, as TakenName reads them.
TakenName TakenNear(const DosSystem& dos, const std::string& directory,
                    const AliasNeighbours& neighbours);

// Plans the aliases of the directory's long-named regular files and, with
// rename and not dryRun, renames each (RenameToAlias: never replacing, never
// a link). A symbolic link with a long name is never touched. A file
// modified less than minAgeSeconds ago is left (0 takes every file).
LongNamePass GiveDosNames(DosSystem& dos, const std::string& directory,
                          const AliasNeighbours& neighbours, LongNameAction action, bool dryRun,
                          std::int64_t minAgeSeconds = 0);

// The listings whose names an alias in the directory of a place must avoid:
// the directory's own FILES.BBS and, for an area, the area's listing.
std::vector<std::string> ListingsNear(const Database& db, const std::string& directory,
                                      std::int16_t area);

// Writes the entry's long name, if it has one, to the names file and makes
// its block refer to it.
FileError KeepLongName(const DosSystem& dos, NewFileEntry& entry);
