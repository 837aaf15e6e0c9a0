// The catalogue as programs outside the BBS read it: every file of every
// area, in index order, with what an export or a search shows of it. The
// data files are mapped, not read into memory, so a walk over a million
// files stays in bounded memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/progress.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "store/database.h"

struct CatalogueEntry {
  int area = 0;
  std::string_view areaDescription;  // CP437, trailing blanks removed
  char availability = 0;             // '+' on-line, '-' off-line, '@' CD-ROM
  std::string_view name;             // CP437, trailing blanks removed
  std::string_view path;             // the record's directory, trailing blanks removed
  std::int32_t size = 0;
  std::string_view description;  // 495 characters: 11 lines of 45
  // The file's own date and time, when the walk was asked for dates and the
  // file is there.
  std::optional<DateTime> fileDate;
};

// Line k (1-11) of an entry's description, trailing blanks removed.
std::string_view EntryLine(const CatalogueEntry& entry, int k);
// How many lines of the description are in use (the last line not blank).
int EntryLinesInUse(const CatalogueEntry& entry);
// "online", "offline" or "cdrom".
std::string_view AvailabilityWord(char availability);

struct CatalogueWalk {
  // Read each file's date from its directory (each directory is listed once).
  bool withFileDates = false;
  // Only this area (0: every area).
  int onlyArea = 0;
};

using CatalogueVisitor = std::function<void(const CatalogueEntry&)>;

// Visits the files of areas 1 to areaCount in index order; entries of no
// area, of an area outside the table and of deleted records are left out.
// Progress: stage exporting, one step per file.
FileError ForEachCatalogueEntry(const Database& db, DosSystem& dos, const CatalogueWalk& walk,
                                const CatalogueVisitor& visit, Progress& progress);
