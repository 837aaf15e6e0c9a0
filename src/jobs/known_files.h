// The names of the index, read once per adding pass, for the known-file test
// and the duplicate check. Lookups give the same answers as comparing the
// names record by record, in record order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

using IndexName = std::array<char, 12>;

// One four-character prefix and the chain of the records that begin with it.
struct PrefixSlot {
  std::uint32_t prefix = 0;
  std::int32_t first = 0;  // 0: an empty slot
  std::int32_t last = 0;
};

// Built in one pass over the index: hashed, not sorted, so a pass over a
// large index costs one visit per record.
struct IndexTable {
  bool present = false;    // CORVDATA.IDX exists
  std::int32_t count = 0;  // records 1..count are in the table
  // The distinct 12-character names of the records, with the number of
  // records holding each. Two 12-character names are equal exactly when they
  // are equal with trailing blanks removed, so this one table serves both
  // comparisons.
  std::vector<IndexName> names;
  std::vector<std::uint32_t> copies;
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
};

inline constexpr std::uint32_t kRemovedName = UINT32_MAX;

// Reads records 1 to indexCount of CORVDATA.IDX in one piece (an empty
// table without the file).
FileError LoadIndexTable(const Database& db, IndexTable& table);

// The table of one adding pass. With keepTable (an Import over every area)
// the table of the previous pass is reused and only the records appended
// since are read; otherwise it is read afresh.
FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable);

// FILES.BBS and FILES.BAK, and any name an index record holds exactly.
bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12);
// A listed name against the index names, trailing blanks removed on both sides.
bool IsKnownListedName(const IndexTable& table, std::string_view name);

// The index records whose names begin with the same four characters, in order.
std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12);

// Keeps the table in step when index record k is renamed.
void RenameIndexName(IndexTable& table, const std::string& oldName12, const std::string& newName12);
