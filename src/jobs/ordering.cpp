#include "jobs/ordering.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "store/datafile.h"

namespace {

bool IsDeletedAt(const std::string& masterBytes, std::int32_t n) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * kMasterLength + kMasterNameOffset;
  return static_cast<unsigned char>(masterBytes[offset]) == kDeletedMark;
}

char* MasterAt(std::string& masterBytes, std::int32_t n) {
  return masterBytes.data() + static_cast<std::size_t>(n - 1) * kMasterLength;
}

std::int16_t AreaOf(const IndexBytes& record) {
  return GetInt16(record.data());
}

}  // namespace

std::vector<Exchange> CompactMasterRecords(std::string& masterBytes, std::int32_t count) {
  std::vector<Exchange> exchanges;
  // Every record above `last` is deleted at all times, so the search for a
  // record in use, which always starts again at count, can resume there.
  std::int32_t last = count;
  for (std::int32_t hole = 1; hole <= count - 1; ++hole) {
    if (!IsDeletedAt(masterBytes, hole)) continue;
    if (last < hole) last = hole;
    while (last > hole && IsDeletedAt(masterBytes, last)) --last;
    if (last == hole) continue;  // nothing in use from count down to the hole
    char* h = MasterAt(masterBytes, hole);
    char* m = MasterAt(masterBytes, last);
    char saved[kMasterReservedOffset];
    std::memcpy(saved, h, sizeof saved);
    std::memcpy(h, m, kMasterLength);
    std::memcpy(m, saved, sizeof saved);
    exchanges.push_back({hole, last});
  }
  return exchanges;
}

void ExchangeDescriptions(std::string& holeDescription, std::string& sourceDescription) {
  std::string savedText = holeDescription.substr(0, kDescriptionTextLength);
  holeDescription = sourceDescription;
  sourceDescription.replace(0, kDescriptionTextLength, savedText);
}

std::int32_t LastRecordInUse(const std::string& masterBytes, std::int32_t count) {
  std::int32_t n = count;
  while (n >= 1 && IsDeletedAt(masterBytes, n)) --n;
  return n;
}

std::int32_t NextGap(std::int32_t gap) {
  return static_cast<std::int32_t>(RoundHalfEven(gap, 2));
}

namespace {

// One entry of a chain: the biased area above, the entry's place below.
std::uint64_t ChainItem(std::int16_t area, std::uint32_t place) {
  return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(area ^ 0x8000)) << 32) | place;
}

// Puts one chain (every step-th entry from first) into stable order by area:
// a counting sort when the chain is long against the spread of its areas, a
// comparison sort of (area, place in chain) otherwise. Either gives what
// exchanging neighbours of the chain until none is out of order gives.
void SortOneChain(AreaOrder& order, std::size_t first, std::size_t step,
                  std::vector<std::uint64_t>& chain, std::vector<std::uint64_t>& sorted,
                  std::vector<std::int32_t>& counts) {
  const std::size_t n = order.area.size();
  chain.clear();
  bool inOrder = true;
  for (std::size_t p = first; p < n; p += step) {
    std::uint64_t item = ChainItem(order.area[p], order.place[p]);
    if (!chain.empty() && (item >> 32) < (chain.back() >> 32)) inOrder = false;
    chain.push_back(item);
  }
  if (inOrder) return;
  std::uint64_t low = UINT64_MAX, high = 0;
  for (std::uint64_t item : chain)
    low = std::min(low, item >> 32), high = std::max(high, item >> 32);
  const std::size_t spread = static_cast<std::size_t>(high - low) + 1;
  sorted.resize(chain.size());
  if (spread <= chain.size()) {
    counts.assign(spread + 1, 0);
    for (std::uint64_t item : chain) ++counts[(item >> 32) - low + 1];
    for (std::size_t k = 1; k <= spread; ++k) counts[k] += counts[k - 1];
    for (std::uint64_t item : chain)
      sorted[static_cast<std::size_t>(counts[(item >> 32) - low]++)] = item;
  } else {
    // Replace each place by the item's position in the chain, sort, map back.
    for (std::size_t i = 0; i < chain.size(); ++i) sorted[i] = (chain[i] & ~0xFFFFFFFFull) | i;
    std::sort(sorted.begin(), sorted.end());
    for (std::uint64_t& item : sorted) item = chain[item & 0xFFFFFFFFu];
  }
  std::size_t p = first;
  for (std::uint64_t item : sorted) {
    order.area[p] = static_cast<std::int16_t>(static_cast<std::uint16_t>(item >> 32) ^ 0x8000);
    order.place[p] = static_cast<std::uint32_t>(item);
    p += step;
  }
}

}  // namespace

AreaOrder StartAreaOrder(const std::vector<IndexBytes>& index) {
  AreaOrder order;
  order.area.reserve(index.size());
  order.place.reserve(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    order.area.push_back(AreaOf(index[i]));
    order.place.push_back(static_cast<std::uint32_t>(i));
  }
  return order;
}

void SortChainsByArea(AreaOrder& order, std::int32_t gap) {
  const std::size_t n = order.area.size();
  const std::size_t step = static_cast<std::size_t>(gap);
  if (step == 0 || step >= n) return;
  std::vector<std::uint64_t> chain, sorted;
  std::vector<std::int32_t> counts;
  for (std::size_t first = 0; first < step; ++first)
    SortOneChain(order, first, step, chain, sorted, counts);
}

void ApplyAreaOrder(const AreaOrder& order, std::vector<IndexBytes>& index) {
  std::vector<IndexBytes> before = index;
  for (std::size_t p = 0; p < index.size(); ++p) index[p] = before[order.place[p]];
}

std::unordered_map<std::int16_t, AreaRun> FindAreaRuns(const std::vector<IndexBytes>& index) {
  std::unordered_map<std::int16_t, AreaRun> runs;
  std::size_t p = 0;
  while (p < index.size()) {
    std::int16_t area = AreaOf(index[p]);
    std::size_t end = p + 1;
    while (end < index.size() && AreaOf(index[end]) == area) ++end;
    runs.try_emplace(area,
                     AreaRun{static_cast<std::int32_t>(p + 1), static_cast<std::int32_t>(end - p)});
    p = end;
  }
  return runs;
}

void SortRangeByName(std::vector<IndexBytes>& index, std::int32_t first, std::int32_t last) {
  if (first < 1 || last <= first) return;
  auto byName = [](const IndexBytes& a, const IndexBytes& b) {
    return std::memcmp(a.data() + kIndexNameOffset, b.data() + kIndexNameOffset, 12) < 0;
  };
  auto begin = index.begin() + (first - 1);
  auto end = index.begin() + std::min<std::size_t>(static_cast<std::size_t>(last), index.size());
  if (!std::is_sorted(begin, end, byName)) std::stable_sort(begin, end, byName);
}

std::vector<IndexBytes> SplitIndex(const std::string& bytes) {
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
