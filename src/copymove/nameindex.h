// The look-up of a file name in the index, built once per run: the first
// entry in index order that carries the name wins, deleted entries never
// match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct State;

struct NameIndex {
  // Name without trailing blanks -> master record number (0 is taken as 1).
  std::unordered_map<std::string, std::int32_t> masterRecordOf;
};

// Reads the index records 1 to indexCount in one pass.
NameIndex BuildNameIndex(State& s);

// The master record of the name, or 0 when no entry carries it.
std::int32_t FindMasterRecord(const NameIndex& index, std::string_view name);
