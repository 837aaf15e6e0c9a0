/*
 * Builds one CatalogueEntry per listed file by joining the mapped lists data, the area
 * descriptions, the master record's extension and, on request, the date found in the file's
 * directory. ForEachCatalogueEntry loads a Catalogue, then walks its areas in number order and
 * hands each entry to the visitor while counting progress. Load has to succeed before areas are
 * visited, since it fills the lists, the area descriptions and the long names. Directory listings
 * are cached in the Catalogue, so files sharing a directory cost one listing.
 */
#include "jobs/lists/catalogue_entries.h"

#include <string>

#include "fsys/fsys.h"
#include "jobs/lists/lists_database.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/records.h"

namespace {

// The text without its trailing blanks and NULs. A plain loop: the set
// search of find_last_not_of costs a memchr for every character, and every
// line of every description comes here.
std::string_view TrimmedRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

// Slot 0 stays empty so that area numbers, which start at 1, index the vector directly;
// areaCount() subtracts that slot again.
std::vector<std::string> AreaDescriptions(const Database& db) {
  std::vector<std::string> descriptions(static_cast<std::size_t>(db.areaCount) + 1);
  for (int a = 1; a <= db.areaCount; ++a) {
    AreaRecord record;
    if (ReadArea(db, a, record)) continue;  // an unreadable area record has no description
    descriptions[a] = TrimRight(DecodeCurrentArea(record).description);
  }
  return descriptions;
}

}  // namespace

std::string_view EntryLine(const CatalogueEntry& entry, int k) {
  return TrimmedRight(DescriptionLine(entry.description, k));
}

int EntryLinesInUse(const CatalogueEntry& entry) {
  for (int k = kDescriptionLines; k >= 1; --k)
    if (!IsBlankLine(DescriptionLine(entry.description, k))) return k;
  return 0;
}

std::string_view AvailabilityWord(char availability) {
  switch (availability) {
    case '+':
      return "online";
    case '@':
      return "cdrom";
    default:
      return "offline";
  }
}

FileError Catalogue::Load(const Database& db) {
  if (FileError e = LoadListsDatabase(db, lists_)) return e;
  areaNames_ = AreaDescriptions(db);
  return longNames_.Load(dos_);
}

// The first request for a directory inserts its map and fills it; later ones reuse it, even if it
// stayed empty, so changes on disk meanwhile go unseen.
std::optional<DateTime> Catalogue::FileDate(std::string_view directory, std::string_view name) {
  auto [it, isNew] = directories_.try_emplace(std::string(directory));
  Dates& dates = it->second;
  if (isNew && !directory.empty() && directory != "None") {
    FindEntry entry;
    for (int rc = FindFirst(dos_, entry, WithBackslash(directory) + "*.*", 0); rc == 0;
         rc = FindNext(dos_, entry)) {
      DateTime when;
      // entry.year counts from 1900: 95 becomes 1995.
      when.year = 1900 + entry.year;
      when.month = entry.month;
      when.day = entry.day;
      when.hour = entry.hour;
      when.minute = entry.minute;
      when.second = entry.second;
      dates.emplace(Trim(entry.name), when);
    }
  }
  auto found = dates.find(UpperCase(name));
  if (found == dates.end()) return std::nullopt;
  return found->second;
}

void Catalogue::ForEachEntryOfArea(int area, bool withFileDates, const CatalogueVisitor& visit) {
  ForEachFileOfArea(lists_, area, true, [&](std::int32_t n) {
    const ListedFile file = FileAt(lists_, n);
    CatalogueEntry entry;
    entry.area = area;
    entry.areaDescription = areaNames_[area];
    entry.availability = file.availability;
    entry.name = TrimmedRight(file.name);
    entry.path = TrimmedRight(MasterPathAt(lists_, n));
    entry.size = file.size;
    entry.description = file.description;
    entry.listed = file;
    if (withFileDates) entry.fileDate = FileDate(entry.path, entry.name);
    const std::string_view master = lists_.master.view();
    // n counts from 1, so record 3 starts at 2 * kMasterLength. The check below keeps the decode
    // from reading past the end of the mapping; an entry that fails it is still visited, without
    // extension or long name.
    const std::size_t at = static_cast<std::size_t>(n - 1) * kMasterLength;
    if (at + kMasterLength <= master.size()) {
      MasterRecord record;
      DecodeMaster(reinterpret_cast<const std::uint8_t*>(master.data()) + at, record);
      entry.extension = ReadExtension(record);
      if (entry.extension && entry.extension->longName)
        entry.longName = longNames_.At(*entry.extension->longName);
    }
    visit(entry);
  });
}

FileError ForEachCatalogueEntry(const Database& db, DosSystem& dos, const CatalogueWalk& walk,
                                const CatalogueVisitor& visit, Progress& progress) {
  Catalogue catalogue(dos);
  if (FileError e = catalogue.Load(db)) return e;
  std::int64_t total = 0;
  for (int area = 1; area <= catalogue.areaCount(); ++area) total += catalogue.FileCount(area);
  progress.Begin(JobStage::exporting, total);
  std::int64_t visited = 0;
  for (int area = 1; area <= catalogue.areaCount(); ++area) {
    if (walk.onlyArea != 0 && area != walk.onlyArea) continue;
    catalogue.ForEachEntryOfArea(area, walk.withFileDates, [&](const CatalogueEntry& entry) {
      visit(entry);
      // Progress moves in blocks of 4096: 10000 files give two steps here and the remaining 1808
      // after the loop.
      if (++visited % 4096 == 0) progress.Advance(4096, visited);
    });
  }
  progress.Advance(visited % 4096, visited);
  progress.End(JobStage::exporting);
  return {};
}
