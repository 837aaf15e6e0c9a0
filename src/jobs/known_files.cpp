#include "jobs/known_files.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/text.h"

namespace {

constexpr std::uint32_t kEmptyName = 0;
constexpr std::size_t kFirstPrefixSlots = 4096;

// A text blank-padded (or cut) to n characters.
template <std::size_t n>
std::array<char, n> Padded(std::string_view text) {
  std::array<char, n> out;
  out.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), n), out.begin());
  return out;
}

IndexName NameOf(std::string_view text) {
  return Padded<12>(text);
}

std::uint32_t PrefixOf(std::string_view name12) {
  const std::array<char, 4> chars = Padded<4>(name12);
  std::uint32_t key;
  std::memcpy(&key, chars.data(), sizeof key);
  return key;
}

// Mixes two words so that every input bit reaches the low bits the slots use.
std::size_t Mixed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull);
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

std::size_t HashOf(const IndexName& name) {
  std::uint64_t a;
  std::uint32_t b;
  std::memcpy(&a, name.data(), sizeof a);
  std::memcpy(&b, name.data() + sizeof a, sizeof b);
  return Mixed(a, b);
}

// The smallest power of two holding `held` entries at most half full.
std::size_t SlotsFor(std::size_t held, std::size_t least) {
  std::size_t slots = least;
  while (slots < 2 * held) slots *= 2;
  return slots;
}

// --- the names ---

// A slot: the position in `names` plus one in the low half, 0 for an empty
// slot, kRemovedName for a name no record holds any more; the high half is
// the upper half of the name's hash, compared before the name.
std::uint64_t SlotOf(std::uint32_t position, std::size_t hash) {
  return (position + 1ull) | (static_cast<std::uint64_t>(hash >> 32) << 32);
}
std::uint32_t PositionOf(std::uint64_t slot) {
  return static_cast<std::uint32_t>(slot) - 1;
}
bool SameTag(std::uint64_t slot, std::size_t hash) {
  return (slot >> 32) == (hash >> 32);
}

constexpr std::size_t kNoSlot = SIZE_MAX;

// The number of the slot holding the name, or kNoSlot; *free receives the
// empty slot that ends the search.
std::size_t FindName(const IndexTable& table, const IndexName& name, std::size_t hash,
                     std::size_t* free = nullptr) {
  if (table.nameSlots.empty()) return kNoSlot;
  const std::size_t mask = table.nameSlots.size() - 1;
  std::size_t i = hash & mask;
  for (; table.nameSlots[i] != kEmptyName; i = (i + 1) & mask) {
    const std::uint64_t slot = table.nameSlots[i];
    if (static_cast<std::uint32_t>(slot) != kRemovedName && SameTag(slot, hash) &&
        table.names[PositionOf(slot)] == name)
      return i;
  }
  if (free) *free = i;
  return kNoSlot;
}

// Lays the slots out again for `held` names, dropping removed ones.
void ReserveNames(IndexTable& table, std::size_t more) {
  if (2 * (table.namesHeld + more) <= table.nameSlots.size()) return;
  const std::size_t slots = SlotsFor(table.names.size() + more, 64);
  table.nameSlots.assign(slots, kEmptyName);
  table.namesHeld = 0;
  const std::size_t mask = table.nameSlots.size() - 1;
  for (std::uint32_t p = 0; p < table.names.size(); ++p) {
    if (table.copies[p] == 0) continue;
    const std::size_t hash = HashOf(table.names[p]);
    std::size_t i = hash & mask;
    while (table.nameSlots[i] != kEmptyName) i = (i + 1) & mask;
    table.nameSlots[i] = SlotOf(p, hash);
    ++table.namesHeld;
  }
}

// Counts one more record holding the name; room must have been reserved.
void AddName(IndexTable& table, const IndexName& name) {
  const std::size_t hash = HashOf(name);
  std::size_t free = 0;
  const std::size_t found = FindName(table, name, hash, &free);
  if (found != kNoSlot) {
    ++table.copies[PositionOf(table.nameSlots[found])];
    return;
  }
  table.names.push_back(name);
  table.copies.push_back(1);
  table.nameSlots[free] = SlotOf(static_cast<std::uint32_t>(table.names.size() - 1), hash);
  ++table.namesHeld;
}

bool Holds(const IndexTable& table, const IndexName& name) {
  return FindName(table, name, HashOf(name)) != kNoSlot;
}

// --- the prefixes ---

// The slot of the prefix, or the empty slot where it goes.
std::size_t PrefixSlotOf(const std::vector<PrefixSlot>& slots, std::uint32_t prefix) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = Mixed(prefix, 0) & mask;
  while (slots[i].first != 0 && slots[i].prefix != prefix) i = (i + 1) & mask;
  return i;
}

void ReservePrefixes(const IndexTable& table) {
  if (2 * (table.prefixesHeld + 1) <= table.prefixSlots.size()) return;
  std::vector<PrefixSlot> slots(SlotsFor(table.prefixesHeld + 1, kFirstPrefixSlots));
  for (const PrefixSlot& s : table.prefixSlots)
    if (s.first != 0) slots[PrefixSlotOf(slots, s.prefix)] = s;
  table.prefixSlots = std::move(slots);
}

// Appends record at the end of its prefix's chain.
void AppendPrefix(const IndexTable& table, std::uint32_t prefix, std::int32_t record) {
  ReservePrefixes(table);
  PrefixSlot* slot = &table.prefixSlots[PrefixSlotOf(table.prefixSlots, prefix)];
  if (slot->first == 0) {
    *slot = PrefixSlot{prefix, record, record};
    ++table.prefixesHeld;
    return;
  }
  table.nextWithPrefix[static_cast<std::size_t>(slot->last - 1)] = record;
  slot->last = record;
}

// Chains the records not chained yet.
void ChainPrefixes(const IndexTable& table) {
  const auto count = static_cast<std::size_t>(table.count);
  table.nextWithPrefix.resize(count, 0);
  for (std::size_t k = static_cast<std::size_t>(table.prefixedCount); k < count; ++k)
    AppendPrefix(table, table.recordPrefixes[k], static_cast<std::int32_t>(k + 1));
  table.prefixedCount = table.count;
}

}  // namespace

// Adds records first..first+count-1, held in bytes, to the names.
void AddRecords(IndexTable& table, const std::string& bytes, std::size_t count) {
  auto nameAt = [&bytes](std::size_t i) {
    return std::string_view(bytes.data() + i * kIndexLength + kIndexNameOffset, 12);
  };
  // The slots are touched at random: ask for a later record's slot early.
  constexpr std::size_t kAhead = 16;
  const std::size_t mask = table.nameSlots.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      __builtin_prefetch(&table.nameSlots[HashOf(NameOf(nameAt(i + kAhead))) & mask]);
    const std::string_view name = nameAt(i);
    AddName(table, NameOf(name));
    table.recordPrefixes.push_back(PrefixOf(name));
  }
}

FileError ExtendIndexTable(const Database& db, IndexTable& table) {
  if (!table.present || db.indexCount <= table.count) return {};
  const std::size_t records = static_cast<std::size_t>(db.indexCount - table.count);
  ReserveNames(table, records);
  table.recordPrefixes.reserve(static_cast<std::size_t>(db.indexCount));
  table.names.reserve(table.names.size() + records);
  table.copies.reserve(table.copies.size() + records);
  // Read through the open file in blocks of one reused buffer; bytes past the
  // end of a short file read as zeros, as a record read gives them.
  constexpr std::int32_t kBlock = 65536;
  std::string bytes;
  while (table.count < db.indexCount) {
    const std::int32_t count = std::min(kBlock, db.indexCount - table.count);
    if (int err = db.indexFile.ReadRecords(table.count + 1, count, bytes))
      return db.indexFile.ErrorOf(err);
    AddRecords(table, bytes, static_cast<std::size_t>(count));
    table.count += count;
  }
  return {};
}

FileError LoadIndexTable(const Database& db, IndexTable& table) {
  table = IndexTable{};
  table.present = db.indexFile.PathExists();
  return ExtendIndexTable(db, table);
}

FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable) {
  if (keepTable && table.present && table.count <= db.indexCount)
    return ExtendIndexTable(db, table);
  return LoadIndexTable(db, table);
}

bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12) {
  IndexName name = NameOf(name12);
  if (name == NameOf("FILES.BBS") || name == NameOf("FILES.BAK")) return true;
  return table.present && Holds(table, name);
}

bool IsKnownListedName(const IndexTable& table, std::string_view name) {
  std::string trimmed = TrimRight(name);
  return table.present && trimmed.size() <= 12 && Holds(table, NameOf(trimmed));
}

std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12) {
  std::vector<std::int32_t> records;
  ChainPrefixes(table);
  if (table.prefixSlots.empty()) return records;
  const std::size_t slot = PrefixSlotOf(table.prefixSlots, PrefixOf(name12));
  for (std::int32_t r = table.prefixSlots[slot].first; r != 0;
       r = table.nextWithPrefix[static_cast<std::size_t>(r - 1)])
    records.push_back(r);
  return records;
}

void RenameIndexName(IndexTable& table, const std::string& oldName12,
                     const std::string& newName12) {
  const IndexName old = NameOf(oldName12);
  const std::size_t slot = FindName(table, old, HashOf(old));
  if (slot != kNoSlot && --table.copies[PositionOf(table.nameSlots[slot])] == 0)
    table.nameSlots[slot] = kRemovedName;
  ReserveNames(table, 1);
  AddName(table, NameOf(newName12));
  // Old and new names share their first four characters, so the prefixes stand.
}
