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
#include <unordered_map>
#include <vector>

#include "jobs/lists/lists_database.h"
#include "jobs/progress.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "store/database.h"
#include "store/long_names.h"
#include "store/records.h"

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
  // The record's own block, when it has one, and the long name it refers to.
  std::optional<RecordExtension> extension;
  std::optional<std::string> longName;
  // The record as the catalogue lists show it (its name blank-padded).
  ListedFile listed;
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

// The data files mapped once and grouped by area, for jobs that visit the
// catalogue area by area (the web export decides per area whether to write).
class Catalogue {
 public:
  explicit Catalogue(DosSystem& dos) : dos_(dos) {}
  // Maps the data files and reads the areas' descriptions.
  FileError Load(const Database& db);

  int areaCount() const { return static_cast<int>(areaNames_.size()) - 1; }
  std::string_view AreaName(int area) const { return areaNames_[area]; }
  // The files of an area (1 to areaCount).
  std::size_t FileCount(int area) const { return FilesOfArea(lists_, area).size(); }

  // The files of an area in index order; with withFileDates each file's
  // date is read from its directory (each directory listed once per run).
  void ForEachEntryOfArea(int area, bool withFileDates, const CatalogueVisitor& visit);

 private:
  using Dates = std::unordered_map<std::string, DateTime>;
  std::optional<DateTime> FileDate(std::string_view directory, std::string_view name);

  DosSystem& dos_;
  ListsDatabase lists_;
  LongNames longNames_;
  std::vector<std::string> areaNames_{1};
  std::unordered_map<std::string, Dates> directories_;
};

// Visits the files of areas 1 to areaCount in index order; entries of no
// area, of an area outside the table and of deleted records are left out.
// Progress: stage exporting, one step per file.
FileError ForEachCatalogueEntry(const Database& db, DosSystem& dos, const CatalogueWalk& walk,
                                const CatalogueVisitor& visit, Progress& progress);
