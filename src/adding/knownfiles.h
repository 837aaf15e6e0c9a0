// The names of the index, read once per adding pass, for the known-file test
// and the duplicate check. Lookups give the same answers as comparing the
// names record by record, in record order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct State;

struct IndexTable {
  bool present = false;    // CORVDATA.IDX exists
  std::int32_t count = 0;  // records 1..count are in the table
  // 12-character name -> how many records 1..indexCount hold it.
  std::unordered_map<std::string, int> exactNames;
  // The same with trailing blanks removed (the listing's comparison).
  std::unordered_map<std::string, int> trimmedNames;
  // First four characters -> record numbers k, ascending.
  std::unordered_map<std::string, std::vector<std::int32_t>> byPrefix;
};

// Reads records 1 to indexCount of CORVDATA.IDX in one piece.
IndexTable LoadIndexTable(State& s);

// The table of one adding pass. While s.adding.keepIndexTable is set (an
// Import over every area) the table of the previous pass is reused and only
// the records appended since are read; otherwise it is read afresh.
IndexTable& PassIndexTable(State& s);

// FILES.BBS and FILES.BAK, and any name an index record holds exactly.
bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12);
// A listed name against the index names, trailing blanks removed on both sides.
bool IsKnownListedName(const IndexTable& table, std::string_view name);

// The index records whose names begin with the same four characters, in order.
const std::vector<std::int32_t>& RecordsWithPrefix(const IndexTable& table,
                                                   std::string_view name12);

// Keeps the table in step when index record k is renamed.
void RenameIndexName(IndexTable& table, const std::string& oldName12, const std::string& newName12);
