// The master database as the lists read it: the three data files read whole
// once per visit, with the index grouped by area so that every list walks
// each area's files in index order without rescanning the index.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

// The files and thousands of bytes of an area (or of all areas): on-line
// means availability "+", off-line everything else. The kilobyte sums are
// kept in 64 bits so that a huge database cannot overflow them.
struct AreaTotals {
  std::int32_t onLineFiles = 0;
  std::int64_t onLineKbytes = 0;
  std::int32_t offLineFiles = 0;
  std::int64_t offLineKbytes = 0;
};

struct ListsDatabase {
  // CORVDATA.BBS and DESCFILE.BBS mapped, each padded with zeros to whole
  // records: the lists visit every record, in index order.
  MappedBytes master;
  MappedBytes description;
  // The master record numbers of the index entries, grouped by area (1 to
  // areaCount), each group in index order; entries of area 0 or of an area
  // outside the table, and entries whose master record is deleted, are left
  // out.
  std::vector<std::int32_t> masterOfEntry;
  // Area a's entries are masterOfEntry[areaFirst[a] .. areaFirst[a + 1]).
  std::vector<std::int32_t> areaFirst;
};

// What a list needs of one file: its master record and its description.
struct ListedFile {
  char availability = 0;
  std::string_view name;  // 12 characters
  std::int32_t size = 0;
  std::string_view description;  // 495 characters: 11 lines of 45
  std::uint16_t linesInUse = 0;  // bit k - 1: line k is not blank
};

// True when line k (1-11) of the file's description is not blank.
inline bool HasLine(const ListedFile& f, int k) {
  return (f.linesInUse >> (k - 1)) & 1;
}

// Maps the index, master and description files whole and groups the index
// by area; a file removed since it was opened holds no records.
FileError LoadListsDatabase(const Database& files, ListsDatabase& db);

// The master record numbers of area a's files, in index order.
std::span<const std::int32_t> FilesOfArea(const ListsDatabase& db, int area);

// Asks the processor to fetch master record n (and its description, when
// asked) into the cache ahead of their use: the lists visit the records in
// index order, all over the files.
void PrefetchFile(const ListsDatabase& db, std::int32_t n, bool description);

// The master record numbers of area a's files in index order, each fetched
// ahead of its turn (see PrefetchFile) while the list walks them.
template <typename Visit>
void ForEachFileOfArea(const ListsDatabase& db, int area, bool descriptions, Visit visit) {
  constexpr std::size_t kAhead = 12;
  const std::span<const std::int32_t> files = FilesOfArea(db, area);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i + kAhead < files.size()) PrefetchFile(db, files[i + kAhead], descriptions);
    visit(files[i]);
  }
}

// Master record n and its description, with the lines of it in use; a
// record the files do not hold (a damaged index) reads as zeros, as a record
// read past the end of a file does.
ListedFile FileAt(const ListsDatabase& db, std::int32_t n);
// The 64-character path of master record n (zeros past the end of the file).
std::string_view MasterPathAt(const ListsDatabase& db, std::int32_t n);

// Master record n alone (no description): what the totals read.
ListedFile MasterFileAt(const ListsDatabase& db, std::int32_t n);
