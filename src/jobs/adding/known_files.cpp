#include "jobs/adding/known_files.h"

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
  return Padded<kNameLength>(text);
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

std::uint64_t AreaKey(std::uint32_t position, std::int16_t area) {
  return (static_cast<std::uint64_t>(position) << 16) | static_cast<std::uint16_t>(area);
}

// Counts one more record of an area holding the name at a position.
void CountCopy(IndexTable& table, std::uint32_t p, std::int16_t area) {
  std::int16_t& held = table.nameAreas[p];
  if (table.copies[p]++ == 0) {
    held = area;
  } else if (held >= 0 && held != area) {
    table.areasOfNames.insert(AreaKey(p, held));
    table.areasOfNames.insert(AreaKey(p, area));
    held = kSeveralAreas;
  } else if (held == kSeveralAreas) {
    table.areasOfNames.insert(AreaKey(p, area));
  }
}

// Takes a name in with no records yet, at the free slot.
std::uint32_t NewName(IndexTable& table, const IndexName& name, std::size_t hash,
                      std::size_t free) {
  const auto p = static_cast<std::uint32_t>(table.names.size());
  table.names.push_back(name);
  table.copies.push_back(0);
  table.nameAreas.push_back(kAnyArea);
  table.nameSlots[free] = SlotOf(p, hash);
  ++table.namesHeld;
  return p;
}

// Counts one more record of an area holding the name; room must have been
// reserved.
void AddName(IndexTable& table, const IndexName& name, std::int16_t area) {
  const std::size_t hash = HashOf(name);
  std::size_t free = 0;
  const std::size_t found = FindName(table, name, hash, &free);
  CountCopy(
      table,
      found != kNoSlot ? PositionOf(table.nameSlots[found]) : NewName(table, name, hash, free),
      area);
}

// Takes an asked name in, held by no record yet; room must have been reserved.
void AskName(IndexTable& table, const IndexName& name) {
  const std::size_t hash = HashOf(name);
  std::size_t free = 0;
  if (FindName(table, name, hash, &free) != kNoSlot) return;
  NewName(table, name, hash, free);
}

// The name's position, or kNoPosition when the table does not hold it.
constexpr std::uint32_t kNoPosition = UINT32_MAX;
std::uint32_t PositionOfName(const IndexTable& table, const IndexName& name) {
  const std::size_t slot = FindName(table, name, HashOf(name));
  return slot == kNoSlot ? kNoPosition : PositionOf(table.nameSlots[slot]);
}

// The number of records holding the name, or nullptr when the table does
// not hold the name.
std::uint32_t* CopiesOf(IndexTable& table, const IndexName& name) {
  const std::uint32_t p = PositionOfName(table, name);
  return p == kNoPosition ? nullptr : &table.copies[p];
}

std::int16_t AreaAt(std::string_view bytes, std::size_t i) {
  return GetInt16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * kIndexLength +
                  kIndexAreaOffset);
}

// --- the prefixes ---

bool Used(const PrefixSlot& slot) {
  return slot.last != 0;
}

// The slot of the prefix, or the empty slot where it goes.
std::size_t PrefixSlotOf(const std::vector<PrefixSlot>& slots, std::uint32_t prefix) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = Mixed(prefix, 0) & mask;
  while (Used(slots[i]) && slots[i].prefix != prefix) i = (i + 1) & mask;
  return i;
}

void ReservePrefixes(const IndexTable& table, std::size_t more) {
  if (2 * (table.prefixesHeld + more) <= table.prefixSlots.size()) return;
  std::vector<PrefixSlot> slots(SlotsFor(table.prefixesHeld + more, kFirstPrefixSlots));
  for (const PrefixSlot& s : table.prefixSlots)
    if (Used(s)) slots[PrefixSlotOf(slots, s.prefix)] = s;
  table.prefixSlots = std::move(slots);
}

// The prefix's slot, taken when it had none; room must have been reserved.
PrefixSlot& TakePrefixSlot(const IndexTable& table, std::uint32_t prefix) {
  PrefixSlot& slot = table.prefixSlots[PrefixSlotOf(table.prefixSlots, prefix)];
  if (!Used(slot)) {
    slot = PrefixSlot{prefix, 0, kNoRecordYet};
    ++table.prefixesHeld;
  }
  return slot;
}

// Appends a position (a record, or a place in prefixRecords) at the end of
// the slot's chain.
void Chain(const IndexTable& table, PrefixSlot& slot, std::int32_t position) {
  if (slot.first == 0)
    slot.first = position;
  else
    table.nextWithPrefix[static_cast<std::size_t>(slot.last - 1)] = position;
  slot.last = position;
  ++slot.count;
}

// Appends record at the end of its prefix's chain (a table of every name).
void AppendPrefix(const IndexTable& table, std::uint32_t prefix, std::int32_t record) {
  ReservePrefixes(table, 1);
  PrefixSlot& slot = table.prefixSlots[PrefixSlotOf(table.prefixSlots, prefix)];
  if (!Used(slot)) {
    slot = PrefixSlot{prefix, record, record, 1};
    ++table.prefixesHeld;
    return;
  }
  table.nextWithPrefix[static_cast<std::size_t>(slot.last - 1)] = record;
  slot.last = record;
  ++slot.count;
}

// Chains the records not chained yet.
void ChainPrefixes(const IndexTable& table) {
  const auto count = static_cast<std::size_t>(table.count);
  table.nextWithPrefix.resize(count, 0);
  for (std::size_t k = static_cast<std::size_t>(table.prefixedCount); k < count; ++k)
    AppendPrefix(table, table.recordPrefixes[k], static_cast<std::int32_t>(k + 1));
  table.prefixedCount = table.count;
}

// --- reading the index ---

std::string_view NameAt(std::string_view bytes, std::size_t i) {
  return std::string_view(bytes.data() + i * kIndexLength + kIndexNameOffset, kNameLength);
}

// Reads records from..to of the index through the open file a block at a
// time, handing each block (its bytes, its first record, its records) to
// take; bytes past the end of a short file read as zeros.
template <typename Take>
FileError ReadIndexBlocks(const Database& db, std::int32_t from, std::int32_t to, Take take) {
  return ForEachRecordBlock(
      db.indexFile, from, to, [&take](std::int64_t first, std::string_view bytes) {
        take(bytes, static_cast<std::int32_t>(first), bytes.size() / kIndexLength);
      });
}

// Adds records first..first+count-1, held in bytes, to the names.
void AddRecords(IndexTable& table, std::string_view bytes, std::size_t count) {
  // The slots are touched at random: ask for a later record's slot early.
  constexpr std::size_t kAhead = 16;
  const std::size_t mask = table.nameSlots.size() - 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      __builtin_prefetch(&table.nameSlots[HashOf(NameOf(NameAt(bytes, i + kAhead))) & mask]);
    const std::string_view name = NameAt(bytes, i);
    AddName(table, NameOf(name), AreaAt(bytes, i));
    table.recordPrefixes.push_back(PrefixOf(name));
  }
}

// Room for `records` more records in a table of every name.
void ReserveRecords(IndexTable& table, std::size_t records) {
  ReserveNames(table, records);
  table.recordPrefixes.reserve(table.recordPrefixes.size() + records);
  table.names.reserve(table.names.size() + records);
  table.copies.reserve(table.copies.size() + records);
  table.nameAreas.reserve(table.nameAreas.size() + records);
}

FileError ExtendIndexTable(const Database& db, IndexTable& table) {
  if (!table.present || db.indexCount <= table.count) return {};
  ReserveRecords(table, static_cast<std::size_t>(db.indexCount - table.count));
  return ReadIndexBlocks(db, table.count + 1, db.indexCount,
                         [&table](std::string_view bytes, std::int32_t, std::size_t count) {
                           AddRecords(table, bytes, count);
                           table.count += static_cast<std::int32_t>(count);
                         });
}

// --- the table of the asked names ---

// The filter's bit of a prefix (the filter holds a power of two of bits).
std::size_t FilterBitOf(const IndexTable& table, std::uint32_t prefix) {
  const std::size_t bits = table.askedPrefixBits.size() * 64;
  return static_cast<std::size_t>((prefix * 0x9E3779B97F4A7C15ull) >> 32) & (bits - 1);
}

bool MayBeAsked(const IndexTable& table, std::uint32_t prefix) {
  const std::size_t bit = FilterBitOf(table, prefix);
  return (table.askedPrefixBits[bit / 64] >> (bit % 64)) & 1;
}

// Takes an asked name's prefix into the slots and the filter.
void AskPrefix(IndexTable& table, std::uint32_t prefix) {
  TakePrefixSlot(table, prefix);
  const std::size_t bit = FilterBitOf(table, prefix);
  table.askedPrefixBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// Counts the records of a block holding an asked name and chains those
// sharing an asked name's first four characters (a name shares its own).
void CountAskedRecords(IndexTable& table, std::string_view bytes, std::int32_t first,
                       std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = NameAt(bytes, i);
    const std::uint32_t prefix = PrefixOf(name);
    if (!MayBeAsked(table, prefix)) continue;
    PrefixSlot& slot = table.prefixSlots[PrefixSlotOf(table.prefixSlots, prefix)];
    if (!Used(slot)) continue;
    table.prefixRecords.push_back(first + static_cast<std::int32_t>(i));
    table.nextWithPrefix.push_back(0);
    Chain(table, slot, static_cast<std::int32_t>(table.prefixRecords.size()));
    const std::uint32_t p = PositionOfName(table, NameOf(name));
    if (p == kNoPosition) continue;
    CountCopy(table, p, AreaAt(bytes, i));
    if (table.firstMasters[p] == 0 && !IsDeletedName(name))
      table.firstMasters[p] =
          RecordNumberOf(GetInt32(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                  i * kIndexLength + kIndexMasterOffset));
  }
}

// Gives the renamed records of a block the names they were given.
void ApplyRecordRenames(const std::vector<IndexRename>& renames, std::string& bytes,
                        std::int32_t first, std::size_t count) {
  for (const IndexRename& r : renames) {
    if (r.record < first || r.record >= first + static_cast<std::int32_t>(count)) continue;
    const auto i = static_cast<std::size_t>(r.record - first);
    std::copy(r.newName.begin(), r.newName.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(i * kIndexLength + kIndexNameOffset));
  }
}

std::string Text(const IndexName& name) {
  return std::string(name.begin(), name.end());
}

// Reads the table of every name for a table of the asked names: the index
// as it is, with the renames the table was told of.
FileError ReadWholeTable(const IndexTable& asked, IndexTable& whole) {
  whole = IndexTable{};
  whole.present = asked.present;
  whole.db = asked.db;
  ReserveRecords(whole, static_cast<std::size_t>(asked.count));
  FileError error =
      ReadIndexBlocks(*asked.db, 1, asked.count,
                      [&](std::string_view bytes, std::int32_t first, std::size_t count) {
                        if (asked.renames.empty()) return AddRecords(whole, bytes, count);
                        std::string renamed(bytes);
                        ApplyRecordRenames(asked.renames, renamed, first, count);
                        AddRecords(whole, renamed, count);
                      });
  if (error) return error;
  whole.count = asked.count;
  for (const IndexRename& r : asked.renames)
    if (r.record == 0) RenameIndexName(whole, Text(r.oldName), Text(r.newName));
  return {};
}

// The table of every name behind a table of the asked names, read on first
// need; nullptr when the index could not be read.
const IndexTable* WholeTable(const IndexTable& table) {
  if (!table.whole && !table.wholeError) {
    auto whole = std::make_unique<IndexTable>();
    table.wholeError = ReadWholeTable(table, *whole);
    if (!table.wholeError) table.whole = std::move(whole);
  }
  return table.whole.get();
}

// Makes a table of the asked names a table of every name.
FileError TakeEveryName(IndexTable& table) {
  if (!table.askedOnly) return {};
  if (!WholeTable(table)) return table.wholeError;
  std::unique_ptr<IndexTable> whole = std::move(table.whole);
  table = std::move(*whole);
  return {};
}

// Whether records of the area hold the name at a position with copies.
bool HeldIn(const IndexTable& table, std::uint32_t p, std::int16_t area) {
  const std::int16_t held = table.nameAreas[p];
  if (area == kAnyArea || held == kSomeArea || held == area) return true;
  return held == kSeveralAreas && table.areasOfNames.count(AreaKey(p, area)) > 0;
}

// Whether a record of the area holds the name (a name no record holds and
// the asked names lack: the table of every name answers; an unreadable
// index: known).
bool Holds(const IndexTable& table, const IndexName& name, std::int16_t area) {
  if (table.whole) return Holds(*table.whole, name, area);
  const std::uint32_t p = PositionOfName(table, name);
  if (p != kNoPosition && table.copies[p] > 0) return HeldIn(table, p, area);
  if (!table.askedOnly || p != kNoPosition) return false;
  const IndexTable* whole = WholeTable(table);
  return whole ? Holds(*whole, name, area) : true;
}

// A name a rename gave a record: known in every area from now on.
void RenamedTo(IndexTable& table, const IndexName& now) {
  if (const std::uint32_t p = PositionOfName(table, now); p != kNoPosition && table.copies[p] > 0)
    table.nameAreas[p] = kSomeArea;
}

// A rename in a table of the asked names: the asked names' counts follow, and
// the rename is kept for a table of every name read later.
void RenameAsked(IndexTable& table, std::int32_t k, const IndexName& old, const IndexName& now) {
  table.renames.push_back({k, old, now});
  if (std::uint32_t* copies = CopiesOf(table, old); copies && *copies > 0) --*copies;
  if (std::uint32_t* copies = CopiesOf(table, now)) ++*copies;
  RenamedTo(table, now);
}

}  // namespace

FileError LoadIndexTable(const Database& db, IndexTable& table) {
  table = IndexTable{};
  table.present = db.indexFile.PathExists();
  table.db = &db;
  return ExtendIndexTable(db, table);
}

FileError LoadIndexTableFor(const Database& db, IndexTable& table,
                            const std::vector<std::string>& asked) {
  table = IndexTable{};
  table.present = db.indexFile.PathExists();
  table.db = &db;
  table.askedOnly = true;
  if (!table.present || db.indexCount <= 0) return {};
  ReserveNames(table, asked.size());
  ReservePrefixes(table, asked.size());
  // About 32 bits per name: one record in thirty is looked up for nothing.
  table.askedPrefixBits.assign(SlotsFor(asked.size() * 16, 512) / 64, 0);
  for (const std::string& name : asked) {
    const IndexName name12 = NameOf(TrimRight(name));
    AskName(table, name12);
    AskPrefix(table, PrefixOf(std::string_view(name12.data(), name12.size())));
  }
  table.firstMasters.assign(table.names.size(), 0);
  FileError error = ReadIndexBlocks(
      db, 1, db.indexCount, [&table](std::string_view bytes, std::int32_t first, std::size_t n) {
        CountAskedRecords(table, bytes, first, n);
      });
  if (!error) table.count = db.indexCount;
  return error;
}

FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable,
                            const std::vector<std::string>& asked) {
  if (keepTable && table.present && table.count <= db.indexCount) {
    if (FileError error = TakeEveryName(table)) return error;
    return ExtendIndexTable(db, table);
  }
  return asked.empty() ? LoadIndexTable(db, table) : LoadIndexTableFor(db, table, asked);
}

bool IsListingFileName(std::string_view name12) {
  const IndexName name = NameOf(name12);
  return name == NameOf("FILES.BBS") || name == NameOf("FILES.BAK");
}

bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12, std::int16_t area) {
  if (IsListingFileName(name12)) return true;
  return table.present && Holds(table, NameOf(name12), area);
}

bool IsKnownListedName(const IndexTable& table, std::string_view name, std::int16_t area) {
  std::string trimmed = TrimRight(name);
  return table.present && trimmed.size() <= kNameLength && Holds(table, NameOf(trimmed), area);
}

std::int16_t AreaHoldingName(const IndexTable& table, std::string_view name12) {
  if (table.whole) return AreaHoldingName(*table.whole, name12);
  const IndexName name = NameOf(TrimRight(name12));
  const std::uint32_t p = PositionOfName(table, name);
  if (p == kNoPosition || table.copies[p] == 0) {
    const IndexTable* whole = table.askedOnly && p == kNoPosition ? WholeTable(table) : nullptr;
    return whole ? AreaHoldingName(*whole, name12) : 0;
  }
  if (table.nameAreas[p] != kSeveralAreas) return table.nameAreas[p];
  std::int16_t lowest = INT16_MAX;
  for (std::uint64_t key : table.areasOfNames)
    if (key >> 16 == p) lowest = std::min(lowest, static_cast<std::int16_t>(key & 0xFFFF));
  return lowest;
}

namespace {

// The first `limit` records of a slot's chain: through the positions of
// prefixRecords in a table of the asked names, through the records in a
// table of every name.
PrefixRecords ChainRecords(const IndexTable& table, const PrefixSlot& slot, std::size_t limit) {
  PrefixRecords found;
  found.count = slot.count;
  for (std::int32_t p = slot.first; p != 0 && found.records.size() < limit;
       p = table.nextWithPrefix[static_cast<std::size_t>(p - 1)])
    found.records.push_back(table.askedOnly ? table.prefixRecords[static_cast<std::size_t>(p - 1)]
                                            : p);
  return found;
}

}  // namespace

PrefixRecords FirstRecordsWithPrefix(const IndexTable& table, std::string_view name12,
                                     std::size_t limit) {
  if (table.whole) return FirstRecordsWithPrefix(*table.whole, name12, limit);
  if (table.askedOnly) {
    if (!table.present || table.count == 0) return {};
    const PrefixSlot& slot = table.prefixSlots[PrefixSlotOf(table.prefixSlots, PrefixOf(name12))];
    if (Used(slot)) return ChainRecords(table, slot, limit);
    const IndexTable* whole = WholeTable(table);
    return whole ? FirstRecordsWithPrefix(*whole, name12, limit) : PrefixRecords{};
  }
  ChainPrefixes(table);
  if (table.prefixSlots.empty()) return {};
  return ChainRecords(table, table.prefixSlots[PrefixSlotOf(table.prefixSlots, PrefixOf(name12))],
                      limit);
}

std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12) {
  return FirstRecordsWithPrefix(table, name12, SIZE_MAX).records;
}

std::int32_t MasterRecordOfAskedName(const IndexTable& table, std::string_view name) {
  if (!table.askedOnly || name.size() > kNameLength) return 0;
  const std::uint32_t p = PositionOfName(table, NameOf(name));
  return p == kNoPosition ? 0 : table.firstMasters[p];
}

FileError IndexTableError(const IndexTable& table) {
  return table.wholeError;
}

void RenameIndexName(IndexTable& table, std::int32_t k, const std::string& oldName12,
                     const std::string& newName12) {
  if (table.whole) return RenameIndexName(*table.whole, k, oldName12, newName12);
  if (table.askedOnly) return RenameAsked(table, k, NameOf(oldName12), NameOf(newName12));
  const IndexName old = NameOf(oldName12);
  const std::size_t slot = FindName(table, old, HashOf(old));
  if (slot != kNoSlot && --table.copies[PositionOf(table.nameSlots[slot])] == 0)
    table.nameSlots[slot] = kRemovedName;
  ReserveNames(table, 1);
  AddName(table, NameOf(newName12), kSomeArea);
  RenamedTo(table, NameOf(newName12));
  // Old and new names share their first four characters, so the prefixes stand.
}

void RenameIndexName(IndexTable& table, const std::string& oldName12,
                     const std::string& newName12) {
  RenameIndexName(table, 0, oldName12, newName12);
}
