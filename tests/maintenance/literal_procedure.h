// The sort and the index re-creation done the slow way, record by record
// with one saved record, exactly as the exchange passes are described, on
// files held as byte strings. The tests compare the fast jobs against it.
#pragma once

#include <cstdint>
#include <string>

namespace literal {

// The data files as bytes, with the counts of the start-up cycle.
struct Files {
  std::string master, description, index, areas;
  std::int32_t masterCount = 0;
  std::int32_t indexCount = 0;
  std::int32_t areaCount = 0;
};

// Re-creates the index; returns the number of spinner turns it makes.
std::int64_t RebuildIndex(Files& f);

// The three passes; compacting only when sortPending.
void SortMasterFile(Files& f, bool sortPending);

}  // namespace literal
