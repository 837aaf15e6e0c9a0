// The names of the index, read once per adding pass, for the known-file test
// and the duplicate check. Lookups give the same answers as comparing the
// names record by record, in record order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/database.h"

using IndexName = std::array<char, kNameLength>;

// One four-character prefix and the chain of the records that begin with it.
// Both 0: an empty slot; first 0 and last kNoRecordYet: a prefix taken in
// before any record (an asked name's).
struct PrefixSlot {
  std::uint32_t prefix = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t count = 0;  // records in the chain
};
inline constexpr std::int32_t kNoRecordYet = -1;

// A rename the table was told of: index record `record` (0: some record
// holding oldName) now holds newName.
struct IndexRename {
  std::int32_t record = 0;
  IndexName oldName{}, newName{};
};

// Built in one pass over the index: hashed, not sorted, so a pass over a
// large index costs one visit per record.
//
// A table of every name (LoadIndexTable) holds each distinct name of the
// index. A table of the asked names (LoadIndexTableFor) holds only the names
// a pass said it will ask about, so it stays small whatever the size of the
// index; a name or prefix it was not told of is answered by a table of every
// name (`whole`), read from the index when first needed, the renames made
// since the first reading applied.
struct IndexTable {
  bool present = false;    // CORVDATA.IDX exists
  std::int32_t count = 0;  // records 1..count are in the table
  // The distinct 12-character names of the records, with the number of
  // records holding each. Two 12-character names are equal exactly when they
  // are equal with trailing blanks removed, so this one table serves both
  // comparisons.
  std::vector<IndexName> names;
  std::vector<std::uint32_t> copies;
  // The area of the records holding each name: an area number, or
  // kSeveralAreas (the areas are in areasOfNames) or kSomeArea (a name a
  // rename gave some record, its area not told).
  std::vector<std::int16_t> nameAreas;
  // Position << 16 | area, for the names records of several areas hold.
  std::unordered_set<std::uint64_t> areasOfNames;
  // Open addressing over `names` (see known_files.cpp for a slot's halves).
  std::vector<std::uint64_t> nameSlots;
  std::size_t namesHeld = 0;  // slots in use, removed ones included
  // The first four characters of records 1..count, as a word.
  std::vector<std::uint32_t> recordPrefixes;
  // Open addressing over the first four characters; each slot starts a chain
  // through nextWithPrefix (indexed by record) in record order. Made when the
  // first duplicate check asks (the known-file test needs none), for records
  // 1..prefixedCount.
  mutable std::vector<PrefixSlot> prefixSlots;
  mutable std::size_t prefixesHeld = 0;
  mutable std::vector<std::int32_t> nextWithPrefix;
  mutable std::int32_t prefixedCount = 0;

  // --- a table of the asked names ---
  // `names` holds the asked names only (a name no record holds with no
  // copies), prefixSlots their first four characters, made with the table:
  // its chains run through positions in prefixRecords (the records, in
  // order) and nextWithPrefix (indexed by position).
  bool askedOnly = false;
  const Database* db = nullptr;  // where `whole` is read from
  std::vector<std::int32_t> prefixRecords;
  // A bit per hash of the asked prefixes: most records share none, and this
  // small filter tells so without a look in the slots.
  std::vector<std::uint64_t> askedPrefixBits;
  std::vector<IndexRename> renames;  // in the order told
  // The master record of the first index entry in use holding each asked
  // name (at its position in `names`; 0 for none), as the reading found it.
  std::vector<std::int32_t> firstMasters;
  mutable std::unique_ptr<IndexTable> whole;
  mutable FileError wholeError;  // `whole` could not be read
};

inline constexpr std::uint32_t kRemovedName = UINT32_MAX;
inline constexpr std::int16_t kSeveralAreas = -1;
inline constexpr std::int16_t kSomeArea = -2;
// An area number for the tests below: a name held in any area counts.
inline constexpr std::int16_t kAnyArea = 0;

// Reads records 1 to indexCount of CORVDATA.IDX in one piece (an empty
// table without the file): a table of every name.
FileError LoadIndexTable(const Database& db, IndexTable& table);

// A table of the names asked (12-character names or listed names, trailing
// blanks aside), read in one pass over the index like LoadIndexTable. Its
// answers are those of a table of every name, for any name.
FileError LoadIndexTableFor(const Database& db, IndexTable& table,
                            const std::vector<std::string>& asked);

// The table of one adding pass. With keepTable (an Import over every area)
// the table of the previous pass is reused and only the records appended
// since are read (it becomes a table of every name); otherwise it is read
// afresh: a table of the asked names, or of every name when none are given.
FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable,
                            const std::vector<std::string>& asked = {});

// FILES.BBS and FILES.BAK, the listing and its backup in an area's directory.
bool IsListingFileName(std::string_view name12);

// FILES.BBS and FILES.BAK, and any name an index record holds exactly. A
// file of an area's own directory is known when a record of that area holds
// its name (area: its number); an upload, which copy and move later take to
// the area of its name, when any record does (kAnyArea).
bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12,
                          std::int16_t area = kAnyArea);
// A listed name against the index names, trailing blanks removed on both
// sides; the area as above.
bool IsKnownListedName(const IndexTable& table, std::string_view name,
                       std::int16_t area = kAnyArea);

// The lowest area whose records hold the name (0 for none; kSomeArea when
// the only record holding it was renamed, its area not told).
std::int16_t AreaHoldingName(const IndexTable& table, std::string_view name12);

// The master record the first index entry in use holding an asked name
// points at, as the index was read (0 for none, and for a name the table
// of the asked names was not asked about): the look-up of copy and move.
std::int32_t MasterRecordOfAskedName(const IndexTable& table, std::string_view name);

// The index records whose names begin with the same four characters, in order.
std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12);

// The first `limit` of them, and how many there are in all: a name that
// shares its first four characters with a whole area costs no more than
// one that shares them with a few records.
struct PrefixRecords {
  std::vector<std::int32_t> records;
  std::int32_t count = 0;
};
PrefixRecords FirstRecordsWithPrefix(const IndexTable& table, std::string_view name12,
                                     std::size_t limit);

// The error of reading the index again for a name a table of the asked names
// was not told of: the answers since are "known" and no records.
FileError IndexTableError(const IndexTable& table);

// Keeps the table in step when index record k is renamed; the new name
// shares the old one's first four characters.
void RenameIndexName(IndexTable& table, std::int32_t k, const std::string& oldName12,
                     const std::string& newName12);
// The same for some record holding the old name.
void RenameIndexName(IndexTable& table, const std::string& oldName12, const std::string& newName12);
