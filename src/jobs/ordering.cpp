#include "jobs/ordering.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "store/datafile.h"

namespace {

bool IsDeletedAt(std::string_view masterBytes, std::int32_t n) {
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

std::vector<Exchange> PlanCompaction(std::string_view masterBytes, std::int32_t count) {
  std::vector<Exchange> exchanges;
  // Every record above `last` is deleted at all times, so the search for a
  // record in use, which always starts again at count, can resume there.
  // Every record in use from the lowest source taken upwards has been taken
  // (the search walks down over all of them), so those places read as
  // deleted without the bytes being changed; a filled hole is never looked
  // at again.
  std::int32_t lowestSource = count + 1;
  auto deleted = [&](std::int32_t n) { return n >= lowestSource || IsDeletedAt(masterBytes, n); };
  std::int32_t last = count;
  for (std::int32_t hole = 1; hole <= count - 1; ++hole) {
    if (!deleted(hole)) continue;
    if (last < hole) last = hole;
    while (last > hole && deleted(last)) --last;
    if (last == hole) continue;
    exchanges.push_back({hole, last});
    lowestSource = last;
  }
  return exchanges;
}

void ExchangeDescriptions(std::string& holeDescription, std::string& sourceDescription) {
  std::string savedText = holeDescription.substr(0, kDescriptionTextLength);
  holeDescription = sourceDescription;
  sourceDescription.replace(0, kDescriptionTextLength, savedText);
}

std::int32_t LastRecordInUse(std::string_view masterBytes, std::int32_t count) {
  std::int32_t n = count;
  while (n >= 1 && IsDeletedAt(masterBytes, n)) --n;
  return n;
}

std::int32_t NextGap(std::int32_t gap) {
  return static_cast<std::int32_t>(RoundHalfEven(gap, 2));
}

namespace {

// Chains up to this long are put in order by insertion.
constexpr std::size_t kShortChain = 16;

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
  if (chain.size() <= kShortChain) {
    // A short chain: a stable insertion sort by area.
    for (std::size_t i = 1; i < chain.size(); ++i) {
      const std::uint64_t item = chain[i];
      std::size_t j = i;
      for (; j > 0 && (chain[j - 1] >> 32) > (item >> 32); --j) chain[j] = chain[j - 1];
      chain[j] = item;
    }
    std::size_t p = first;
    for (std::uint64_t item : chain) {
      order.area[p] = static_cast<std::int16_t>(static_cast<std::uint16_t>(item >> 32) ^ 0x8000);
      order.place[p] = static_cast<std::uint32_t>(item);
      p += step;
    }
    return;
  }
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

AreaOrder StartAreaOrder(std::string_view indexBytes) {
  const std::size_t n = indexBytes.size() / kIndexLength;
  AreaOrder order;
  order.area.resize(n);
  order.place.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    order.area[i] =
        GetInt16(reinterpret_cast<const std::uint8_t*>(indexBytes.data()) + i * kIndexLength);
    order.place[i] = static_cast<std::uint32_t>(i);
  }
  return order;
}

std::vector<IndexBytes> IndexInAreaOrder(const AreaOrder& order, std::string_view indexBytes) {
  std::vector<IndexBytes> index(order.place.size());
  for (std::size_t p = 0; p < index.size(); ++p)
    std::memcpy(index[p].data(), indexBytes.data() + std::size_t{order.place[p]} * kIndexLength,
                kIndexLength);
  return index;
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

namespace {

// The 12 name bytes as two integers that compare as the bytes do (unsigned,
// first byte highest), the second carrying the entry's place in its range so
// that equal names keep their order, as a stable sort keeps them.
struct NameKey {
  std::uint64_t high;  // name bytes 1-8
  std::uint64_t low;   // name bytes 9-12, then the place
  bool operator<(const NameKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

std::uint64_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

void SortRangeByName(std::vector<IndexBytes>& index, std::int32_t first, std::int32_t last) {
  if (first < 1 || last <= first) return;
  auto begin = index.begin() + (first - 1);
  auto end = index.begin() + std::min<std::size_t>(static_cast<std::size_t>(last), index.size());
  const std::size_t n = static_cast<std::size_t>(end - begin);
  std::vector<NameKey> keys(n);
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* name = begin[static_cast<std::ptrdiff_t>(i)].data() + kIndexNameOffset;
    keys[i] = {BigEndian(name, 8), BigEndian(name + 8, 4) << 32 | i};
    if (i > 0 && keys[i] < keys[i - 1]) sorted = false;
  }
  if (sorted) return;
  std::sort(keys.begin(), keys.end());
  std::vector<IndexBytes> run(begin, end);
  for (std::size_t i = 0; i < n; ++i)
    begin[static_cast<std::ptrdiff_t>(i)] = run[keys[i].low & 0xFFFFFFFFu];
}

std::string JoinIndex(const std::vector<IndexBytes>& index) {
  std::string bytes(index.size() * kIndexLength, '\0');
  for (std::size_t k = 0; k < index.size(); ++k)
    std::memcpy(bytes.data() + k * kIndexLength, index[k].data(), kIndexLength);
  return bytes;
}
