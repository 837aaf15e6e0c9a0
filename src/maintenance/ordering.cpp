/*
 * Compacts master records and orders index entries in memory, without touching a file.
 * CompactMasterRecords returns its exchanges so that ExchangeDescriptions can repeat them on the
 * descriptions, and LastRecordInUse then gives the new count. Index bytes are split into entries,
 * sorted by area in passes of shrinking gap, divided into area runs, sorted by name within a range
 * and joined again. Record numbers and run starts count from 1, vector positions from 0.
 */
#include "maintenance/ordering.h"

#include <algorithm>
#include <cstring>

#include "store/datafile.h"

namespace {

constexpr std::size_t kMasterNameOffset = 65;
constexpr std::size_t kMasterReservedOffset = 81;

bool IsDeletedAt(const std::string& masterBytes, std::int32_t n) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * kMasterLength + kMasterNameOffset;
  return static_cast<unsigned char>(masterBytes[offset]) == kDeletedMark;
}

char* MasterAt(std::string& masterBytes, std::int32_t n) {
  return masterBytes.data() + static_cast<std::size_t>(n - 1) * kMasterLength;
}

std::int16_t AreaOf(const IndexBytes& record) { return GetInt16(record.data()); }

}  // namespace

// Fills each hole, from the lowest up, with the highest record in use. With five records of which
// 2 and 4 are deleted, 5 goes to 2; at hole 4 the search passes 5, now deleted, and stops at 4, so
// {2, 5} is the only exchange.
std::vector<Exchange> CompactMasterRecords(std::string& masterBytes, std::int32_t count) {
  std::vector<Exchange> exchanges;
  // Every record above `last` is deleted at all times, so the search for a
  // record in use, which always starts again at count, can resume there.
  std::int32_t last = count;
  for (std::int32_t hole = 1; hole <= count - 1; ++hole) {
    if (!IsDeletedAt(masterBytes, hole)) continue;
    // An earlier search may have stopped below this hole; nothing above that point is in use, so
    // the search can end here at once.
    if (last < hole) last = hole;
    while (last > hole && IsDeletedAt(masterBytes, last)) --last;
    if (last == hole) continue;  // nothing in use from count down to the hole
    char* h = MasterAt(masterBytes, hole);
    char* m = MasterAt(masterBytes, last);
    // The hole receives the whole record, but only the first 81 bytes of the deleted one go back:
    // the old place keeps its own bytes from 81 on.
    char saved[kMasterReservedOffset];
    std::memcpy(saved, h, sizeof saved);
    std::memcpy(h, m, kMasterLength);
    std::memcpy(m, saved, sizeof saved);
    exchanges.push_back({hole, last});
  }
  return exchanges;
}

// Mirrors the master exchange: the hole takes the whole description, the source takes back only
// the text and keeps the bytes after it.
void ExchangeDescriptions(std::string& holeDescription, std::string& sourceDescription) {
  std::string savedText = holeDescription.substr(0, kDescriptionTextLength);
  holeDescription = sourceDescription;
  sourceDescription.replace(0, kDescriptionTextLength, savedText);
}

// Gives 0 when no record is in use.
std::int32_t LastRecordInUse(const std::string& masterBytes, std::int32_t count) {
  std::int32_t n = count;
  while (n >= 1 && IsDeletedAt(masterBytes, n)) --n;
  return n;
}

// Halves go to the even number: 7 gives 4, then 2, 1 and finally 0, which ends the passes.
std::int32_t NextGap(std::int32_t gap) { return static_cast<std::int32_t>(RoundHalfEven(gap, 2)); }

// One Shell sort pass: entries gap places apart form a chain, and each chain is put in area order.
// The pass with gap 1 orders the whole index.
void SortChainsByArea(std::vector<IndexBytes>& index, std::int32_t gap) {
  const std::size_t n = index.size();
  const std::size_t step = static_cast<std::size_t>(gap);
  if (step == 0 || step >= n) return;
  // Sorting (area, place in chain) gives the stable order of the chain.
  std::vector<std::uint64_t> keys;
  std::vector<IndexBytes> chain;
  for (std::size_t first = 0; first < step; ++first) {
    keys.clear();
    chain.clear();
    for (std::size_t p = first; p < n; p += step) {
      // Flipping the sign bit makes signed areas compare correctly as unsigned: -1 becomes 0x7FFF,
      // 0 becomes 0x8000 and 1 becomes 0x8001. The place in the low 32 bits makes every key
      // different, so std::sort cannot reorder equal areas.
      auto biased = static_cast<std::uint64_t>(static_cast<std::uint16_t>(AreaOf(index[p]) ^ 0x8000));
      keys.push_back((biased << 32) | chain.size());
      chain.push_back(index[p]);
    }
    if (std::is_sorted(keys.begin(), keys.end())) continue;
    std::sort(keys.begin(), keys.end());
    std::size_t p = first;
    for (std::uint64_t key : keys) {
      index[p] = chain[key & 0xFFFFFFFFu];
      p += step;
    }
  }
}

// Areas 1, 1, 2 give start 1, length 2 for area 1 and start 3, length 1 for area 2. Should an area
// turn up in a second run, try_emplace keeps the first.
std::unordered_map<std::int16_t, AreaRun> FindAreaRuns(const std::vector<IndexBytes>& index) {
  std::unordered_map<std::int16_t, AreaRun> runs;
  std::size_t p = 0;
  while (p < index.size()) {
    std::int16_t area = AreaOf(index[p]);
    std::size_t end = p + 1;
    while (end < index.size() && AreaOf(index[end]) == area) ++end;
    runs.try_emplace(area, AreaRun{static_cast<std::int32_t>(p + 1), static_cast<std::int32_t>(end - p)});
    p = end;
  }
  return runs;
}

// Both ends are included, and a last beyond the index is cut to its size. The stable sort keeps
// entries of equal name in the order the area passes left them.
void SortRangeByName(std::vector<IndexBytes>& index, std::int32_t first, std::int32_t last) {
  if (first < 1 || last <= first) return;
  auto byName = [](const IndexBytes& a, const IndexBytes& b) {
    // The 12 name bytes follow the 2-byte area number and compare as unsigned bytes.
    return std::memcmp(a.data() + 2, b.data() + 2, 12) < 0;
  };
  auto begin = index.begin() + (first - 1);
  auto end = index.begin() + std::min<std::size_t>(static_cast<std::size_t>(last), index.size());
  if (!std::is_sorted(begin, end, byName)) std::stable_sort(begin, end, byName);
}

std::vector<IndexBytes> SplitIndex(const std::string& bytes) {
  // The division drops an incomplete entry at the end.
  std::vector<IndexBytes> index(bytes.size() / kIndexLength);
  for (std::size_t k = 0; k < index.size(); ++k)
    std::memcpy(index[k].data(), bytes.data() + k * kIndexLength, kIndexLength);
  return index;
}

std::string JoinIndex(const std::vector<IndexBytes>& index) {
  std::string bytes(index.size() * kIndexLength, '\0');
  for (std::size_t k = 0; k < index.size(); ++k)
    std::memcpy(bytes.data() + k * kIndexLength, index[k].data(), kIndexLength);
  return bytes;
}
