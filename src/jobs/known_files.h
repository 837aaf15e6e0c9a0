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

struct PrefixEntry {
  std::array<char, 4> prefix;
  std::int32_t record;
  auto operator<=>(const PrefixEntry&) const = default;
};

struct IndexTable {
  bool present = false;    // CORVDATA.IDX exists
  std::int32_t count = 0;  // records 1..count are in the table
  // The 12-character names of records 1..count, sorted, repeats kept. Two
  // 12-character names are equal exactly when they are equal with trailing
  // blanks removed, so this one table serves both comparisons.
  std::vector<IndexName> names;
  // First four characters and record number of every record, sorted.
  std::vector<PrefixEntry> byPrefix;
};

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
