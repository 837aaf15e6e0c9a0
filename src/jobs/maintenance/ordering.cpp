#include "jobs/maintenance/ordering.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "store/data_file.h"

namespace {

bool IsDeletedAt(std::string_view masterBytes, std::int32_t n) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * kMasterLength + kMasterNameOffset;
  return static_cast<unsigned char>(masterBytes[offset]) == kDeletedMark;
}

char* MasterAt(std::string& masterBytes, std::int32_t n) {
  return masterBytes.data() + static_cast<std::size_t>(n - 1) * kMasterLength;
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

std::uint32_t RankOf(std::uint64_t item) {
  return static_cast<std::uint32_t>(item >> 32);
}

// The work space of the chain sorts, reused from chain to chain.
struct ChainBuffers {
  std::vector<std::uint64_t> chain, sorted;
  std::vector<std::uint32_t> counts;
};

// A stable insertion sort by rank of a short chain, where it lies.
void InsertionSortChain(std::vector<std::uint64_t>& items, std::size_t first, std::size_t step) {
  const std::size_t n = items.size();
  for (std::size_t i = first + step; i < n; i += step) {
    const std::uint64_t item = items[i];
    std::size_t j = i;
    for (; j > first && RankOf(items[j - step]) > RankOf(item); j -= step)
      items[j] = items[j - step];
    items[j] = item;
  }
}

// One stable counting pass over the digit (rank >> shift) & (buckets - 1).
void CountingPass(const std::vector<std::uint64_t>& from, std::vector<std::uint64_t>& to, int shift,
                  std::uint32_t buckets, std::vector<std::uint32_t>& counts) {
  counts.assign(buckets + 1, 0);
  const std::uint32_t mask = buckets - 1;
  for (std::uint64_t item : from) ++counts[((RankOf(item) >> shift) & mask) + 1];
  for (std::uint32_t k = 1; k <= buckets; ++k) counts[k] += counts[k - 1];
  to.resize(from.size());
  for (std::uint64_t item : from) to[counts[(RankOf(item) >> shift) & mask]++] = item;
}

std::uint32_t PowerOfTwoAtLeast(std::uint32_t n) {
  std::uint32_t p = 1;
  while (p < n) p *= 2;
  return p;
}

// A stable sort of the chain by rank (ranks below `ranks`), left in
// b.chain: one counting pass over every rank when that is cheaper than two
// passes over its halves' bits.
void StableSortByRank(ChainBuffers& b, std::uint32_t ranks) {
  const std::uint32_t all = PowerOfTwoAtLeast(ranks);
  int bits = 0;
  while ((1u << bits) < all) ++bits;
  const int lowBits = (bits + 1) / 2;
  const std::uint32_t lowBuckets = 1u << lowBits, highBuckets = all >> lowBits;
  if (all + b.chain.size() <= lowBuckets + highBuckets + 2 * b.chain.size()) {
    CountingPass(b.chain, b.sorted, 0, all, b.counts);
    b.chain.swap(b.sorted);
    return;
  }
  CountingPass(b.chain, b.sorted, 0, lowBuckets, b.counts);
  CountingPass(b.sorted, b.chain, lowBits, highBuckets, b.counts);
}

// Puts one long chain (every step-th entry from first) into stable order by
// area, which is what exchanging neighbours of the chain until none is out
// of order gives.
void SortLongChain(AreaOrder& order, std::size_t first, std::size_t step, ChainBuffers& b) {
  const std::size_t n = order.items.size();
  b.chain.clear();
  bool inOrder = true;
  for (std::size_t p = first; p < n; p += step) {
    const std::uint64_t item = order.items[p];
    if (!b.chain.empty() && RankOf(item) < RankOf(b.chain.back())) inOrder = false;
    b.chain.push_back(item);
  }
  if (inOrder) return;
  StableSortByRank(b, static_cast<std::uint32_t>(order.areaOfRank.size()));
  std::size_t p = first;
  for (std::uint64_t item : b.chain) {
    order.items[p] = item;
    p += step;
  }
}

}  // namespace

AreaOrder StartAreaOrder(std::string_view indexBytes) {
  const std::size_t n = indexBytes.size() / kIndexLength;
  auto areaAt = [&](std::size_t i) {
    return GetInt16(reinterpret_cast<const std::uint8_t*>(indexBytes.data()) + i * kIndexLength);
  };
  // The areas present, in order, and each one's rank.
  constexpr std::uint32_t kAreaValues = 1u << 16;
  auto slotOf = [](std::int16_t area) { return static_cast<std::uint16_t>(area) ^ 0x8000u; };
  std::vector<std::uint32_t> rankOfSlot(kAreaValues, 0);
  for (std::size_t i = 0; i < n; ++i) rankOfSlot[slotOf(areaAt(i))] = 1;
  AreaOrder order;
  for (std::uint32_t slot = 0; slot < kAreaValues; ++slot) {
    if (rankOfSlot[slot] == 0) continue;
    rankOfSlot[slot] = static_cast<std::uint32_t>(order.areaOfRank.size());
    order.areaOfRank.push_back(
        static_cast<std::int16_t>(static_cast<std::uint16_t>(slot ^ 0x8000u)));
  }
  order.items.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    order.items[i] = static_cast<std::uint64_t>(rankOfSlot[slotOf(areaAt(i))]) << 32 | i;
  return order;
}

void SortChainsByArea(AreaOrder& order, std::int32_t gap) {
  const std::size_t n = order.items.size();
  const std::size_t step = static_cast<std::size_t>(gap);
  if (step == 0 || step >= n) return;
  if ((n + step - 1) / step <= kShortChain) {
    for (std::size_t first = 0; first < step; ++first) InsertionSortChain(order.items, first, step);
    return;
  }
  ChainBuffers buffers;
  for (std::size_t first = 0; first < step; ++first) SortLongChain(order, first, step, buffers);
}

std::unordered_map<std::int16_t, AreaRun> FindAreaRuns(const AreaOrder& order) {
  std::unordered_map<std::int16_t, AreaRun> runs;
  std::size_t p = 0;
  while (p < order.size()) {
    const std::uint32_t rank = RankOf(order.items[p]);
    std::size_t end = p + 1;
    while (end < order.size() && RankOf(order.items[end]) == rank) ++end;
    runs.try_emplace(order.areaOfRank[rank],
                     AreaRun{static_cast<std::int32_t>(p + 1), static_cast<std::int32_t>(end - p)});
    p = end;
  }
  return runs;
}

namespace {

// The 12 name bytes as two integers that compare as the bytes do (unsigned,
// first byte highest), the second carrying the entry's position in its range
// so that equal names keep their order, as a stable sort keeps them.
struct NameKey {
  std::uint64_t high;  // name bytes 1-8
  std::uint64_t low;   // name bytes 9-12, then the position
  bool operator<(const NameKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

std::uint64_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

void SortRangeByName(AreaOrder& order, std::string_view indexBytes, std::int32_t first,
                     std::int32_t last) {
  if (first < 1 || last <= first) return;
  const std::size_t begin = static_cast<std::size_t>(first - 1);
  const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(last), order.size());
  const std::size_t n = end - begin;
  auto nameAt = [&](std::size_t p) {
    return reinterpret_cast<const std::uint8_t*>(indexBytes.data()) +
           std::size_t{order.PlaceAt(p)} * kIndexLength + kIndexNameOffset;
  };
  // The names lie all over the index: ask for a later one early.
  constexpr std::size_t kAhead = 16;
  std::vector<NameKey> keys(n);
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(nameAt(begin + i + kAhead));
    const std::uint8_t* name = nameAt(begin + i);
    keys[i] = {BigEndian(name, 8), BigEndian(name + 8, 4) << 32 | i};
    if (i > 0 && keys[i] < keys[i - 1]) sorted = false;
  }
  if (sorted) return;
  std::sort(keys.begin(), keys.end());
  const std::vector<std::uint64_t> run(order.items.begin() + static_cast<std::ptrdiff_t>(begin),
                                       order.items.begin() + static_cast<std::ptrdiff_t>(end));
  for (std::size_t i = 0; i < n; ++i) order.items[begin + i] = run[keys[i].low & 0xFFFFFFFFu];
}
