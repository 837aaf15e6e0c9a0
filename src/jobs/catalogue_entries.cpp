/*
 * Walks the catalogue area by area and hands each file to a visitor as a CatalogueEntry.
 * ForEachCatalogueEntry loads the lists, reads the area descriptions up front, then fills an entry
 * for each file, asking FileDates for its date when the walk wants one. The entry's text fields
 * are views, not copies, so a visitor that keeps any of them past its call must copy the text.
 */
#include "jobs/catalogue_entries.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "fsys/fsys.h"
#include "jobs/lists_database.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/records.h"

namespace {

std::string_view TrimmedRight(std::string_view text) {
  // The explicit length 2 keeps the NUL in the set; built from the bare literal, the view would
  // hold only the blank.
  std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The dates of the files of the directories met so far, each directory
// listed once, by upper-cased 8.3 name.
class FileDates {
 public:
  explicit FileDates(DosSystem& dos) : dos_(dos) {}

  std::optional<DateTime> Of(std::string_view directory, std::string_view name) {
    // The directory's slot is made before listing, so one that yields no files is remembered as
    // empty and not listed again.
    auto [it, isNew] = directories_.try_emplace(std::string(directory));
    if (isNew) List(it->first, it->second);
    auto found = it->second.find(UpperCase(name));
    if (found == it->second.end()) return std::nullopt;
    return found->second;
  }

 private:
  using Dates = std::unordered_map<std::string, DateTime>;

  void List(const std::string& directory, Dates& dates) {
    if (directory.empty() || directory == "None") return;
    FindEntry entry;
    for (int rc = FindFirst(dos_, entry, WithBackslash(directory) + "*.*", 0); rc == 0;
         rc = FindNext(dos_, entry)) {
      DateTime when;
      // The entry's year counts from 1900: 95 gives 1995.
      when.year = 1900 + entry.year;
      when.month = entry.month;
      when.day = entry.day;
      when.hour = entry.hour;
      when.minute = entry.minute;
      dates.emplace(Trim(entry.name), when);
    }
  }

  DosSystem& dos_;
  std::unordered_map<std::string, Dates> directories_;
};

std::vector<std::string> AreaDescriptions(const Database& db) {
  // One slot more than there are areas, so the area number is the index; slot 0 stays empty.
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

FileError ForEachCatalogueEntry(const Database& db, DosSystem& dos, const CatalogueWalk& walk,
                                const CatalogueVisitor& visit, Progress& progress) {
  ListsDatabase lists;
  // A failed load returns before progress begins and before anything is visited.
  if (FileError e = LoadListsDatabase(db, lists)) return e;
  const std::vector<std::string> areaNames = AreaDescriptions(db);
  FileDates dates(dos);
  // The total is the whole index even when onlyArea is set, so such a walk may end below it.
  progress.Begin(JobStage::exporting, static_cast<std::int64_t>(lists.masterOfEntry.size()));
  std::int64_t visited = 0;
  for (int area = 1; area <= db.areaCount; ++area) {
    if (walk.onlyArea != 0 && area != walk.onlyArea) continue;
    ForEachFileOfArea(lists, area, true, [&](std::int32_t n) {
      const ListedFile file = FileAt(lists, n);
      CatalogueEntry entry;
      entry.area = area;
      entry.areaDescription = areaNames[area];
      entry.availability = file.availability;
      entry.name = TrimmedRight(file.name);
      entry.path = TrimmedRight(MasterPathAt(lists, n));
      entry.size = file.size;
      entry.description = file.description;
      // Needs path and name set above, since the date is looked up by both.
      if (walk.withFileDates) entry.fileDate = dates.Of(entry.path, entry.name);
      visit(entry);
      if (++visited % 4096 == 0) progress.Advance(4096, visited);
    });
  }
  // Reports what is left after the last full step: 10000 files give two steps of 4096, then 1808
  // here.
  progress.Advance(visited % 4096, visited);
  progress.End(JobStage::exporting);
  return {};
}
