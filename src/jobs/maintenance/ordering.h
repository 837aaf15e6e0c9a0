// The orderings of the sort, on the records held in memory. Each function
// leaves exactly the order that the record-by-record exchange passes leave
// in the files, equal keys included, but in O(n log n) per step:
//
// - compacting fills each deleted master record, from the front, with the
//   last record in use, which is a walk of two positions towards each other;
// - a gap phase of the area sort, repeating compare-and-exchange of
//   positions i and i + gap on "greater" until nothing moves, is a bubble
//   sort of every chain i, i + gap, i + 2 x gap, ...: each chain ends up
//   stably sorted by area;
// - the name sort of one area is a bubble sort of its run: a stable sort of
//   that range by the 12 name bytes, compared unsigned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records.h"

// One exchange of compacting: the record in use at source moves to the hole,
// the deleted record of the hole goes to source.
struct Exchange {
  std::int32_t hole;
  std::int32_t source;
};

// Compacts master records 1..count held in masterBytes (count x 134 bytes)
// in place and returns the exchanges in the order they are made. Position
// hole gets every byte of the record from source; source gets the deleted
// record's fields with the reserved bytes of the record that was there.
std::vector<Exchange> CompactMasterRecords(std::string& masterBytes, std::int32_t count);

// The exchanges CompactMasterRecords makes, worked out without changing the
// bytes (the master file's own, mapped).
std::vector<Exchange> PlanCompaction(std::string_view masterBytes, std::int32_t count);

// The description exchange that goes with a master exchange: the hole's new
// description is all of the source's; the source keeps its reserved bytes
// under the hole's description text.
void ExchangeDescriptions(std::string& holeDescription, std::string& sourceDescription);

// The number of the last record in use among 1..count (0 when none is).
std::int32_t LastRecordInUse(std::string_view masterBytes, std::int32_t count);

// The next gap of the area sort: gap / 2, an exact half to the even neighbour.
std::int32_t NextGap(std::int32_t gap);

// The index during the sort, kept small: for each position an item holding
// the rank of the entry's area among the areas present (ranks order as the
// areas do, so sorting by rank is sorting by area) above, and the entry's
// place in the index file below. The entries' bytes stay in the file.
struct AreaOrder {
  std::vector<std::uint64_t> items;
  std::vector<std::int16_t> areaOfRank;
  std::size_t size() const { return items.size(); }
  std::int16_t AreaAt(std::size_t p) const { return areaOfRank[items[p] >> 32]; }
  std::uint32_t PlaceAt(std::size_t p) const { return static_cast<std::uint32_t>(items[p]); }
};
// The order as the index file's bytes (whole entries) give it.
AreaOrder StartAreaOrder(std::string_view indexBytes);
// One gap phase of the area sort: every chain stably sorted by area.
void SortChainsByArea(AreaOrder& order, std::int32_t gap);

// Positions 1..n of the order where each area's first run starts, and the
// length of that run, taken after the area sort (the name sort never moves
// an entry out of its area's run, so they stay valid throughout).
struct AreaRun {
  std::int32_t start = 0;
  std::int32_t length = 0;
};
std::unordered_map<std::int16_t, AreaRun> FindAreaRuns(const AreaOrder& order);

// The name sort of positions first..last (1-based, inclusive) by the 12
// name bytes of the entries in indexBytes; nothing when the range is empty.
void SortRangeByName(AreaOrder& order, std::string_view indexBytes, std::int32_t first,
                     std::int32_t last);
