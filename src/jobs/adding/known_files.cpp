/*
 * Answers whether the index holds a name, in which area, and which records share a name's first
 * four characters. An IndexTable is in one of two modes: EveryNameTable takes in the name of every
 * record, while AskedNamesTable counts the names given up front and reads the whole index once a
 * question goes beyond them. Both read the index in blocks, keep names in NameCounts, an
 * open-addressed hash table, and keep prefixes in PrefixChains, linked lists laid out in arrays. A
 * table is loaded or refreshed before it is asked, and renames are passed to it so that later
 * answers follow them.
 */
#include "jobs/adding/known_files.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/text.h"

namespace {

constexpr std::uint32_t kEmptyName = 0;
// Must be a power of two: SlotsFor doubles from it and PrefixSlotOf masks with the size minus one.
constexpr std::size_t kFirstPrefixSlots = 4096;

// A text blank-padded (or cut) to n characters.
template <std::size_t n>
std::array<char, n> Padded(std::string_view text) {
  std::array<char, n> out;
  out.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), n), out.begin());
  return out;
}

// Names are compared as arrays of fixed length, byte by byte, so blank padding makes no difference
// but letter case does. A longer text is cut and could then match another name.
IndexName NameOf(std::string_view text) {
  return Padded<kNameLength>(text);
}

// The word is in the host's byte order, good for equality and hashing in memory but not for
// sorting. A short name counts its padding: AB becomes AB and two blanks.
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

// Takes in all twelve characters, eight and then four; memcpy is used since a character array need
// not be aligned for a wider read.
std::size_t HashOf(const IndexName& name) {
  std::uint64_t a;
  std::uint32_t b;
  std::memcpy(&a, name.data(), sizeof a);
  std::memcpy(&b, name.data() + sizeof a, sizeof b);
  return Mixed(a, b);
}

// The smallest power of two holding `held` entries at most half full.
std::size_t SlotsFor(std::size_t held, std::size_t least) {
  // Least must be a power of two above zero. For 100 entries and a least of 64, the size goes from
  // 64 to 128 to 256, the first to reach 200.
  std::size_t slots = least;
  while (slots < 2 * held) slots *= 2;
  return slots;
}

// --- the names ---

constexpr std::uint32_t kRemovedName = UINT32_MAX;
constexpr std::uint32_t kNoPosition = NameCounts::kNoPosition;

// A slot: the position in names_ plus one in the low half, 0 for an empty
// slot, kRemovedName for a name no record holds any more; the high half is
// the upper half of the name's hash, compared before the name.
std::uint64_t SlotOf(std::uint32_t position, std::size_t hash) {
  // Position 5 is stored as 6 in the low half. Positions must stay below UINT32_MAX - 1, whose
  // stored form would be kRemovedName, and the shift by 32 needs a 64-bit size_t.
  return (position + 1ull) | (static_cast<std::uint64_t>(hash >> 32) << 32);
}
std::uint32_t PositionInSlot(std::uint64_t slot) {
  return static_cast<std::uint32_t>(slot) - 1;
}
bool SameTag(std::uint64_t slot, std::size_t hash) {
  return (slot >> 32) == (hash >> 32);
}

constexpr std::size_t kNoSlot = SIZE_MAX;

// The position sits above the 16 area bits, where LowestAreaAt reads it back. The cast to an
// unsigned area keeps the sign of a negative one from spreading over the position.
std::uint64_t AreaKey(std::uint32_t position, std::int16_t area) {
  return (static_cast<std::uint64_t>(position) << 16) | static_cast<std::uint16_t>(area);
}

std::int16_t AreaAt(std::string_view bytes, std::size_t i) {
  return GetInt16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * kIndexLength +
                  kIndexAreaOffset);
}

}  // namespace

// The number of the slot holding the name, or kNoSlot; *free receives the
// empty slot that ends the search.
std::size_t NameCounts::FindSlot(const IndexName& name, std::size_t hash, std::size_t* free) const {
  // With no slots the mask below would wrap to all ones; *free is left untouched in this case.
  if (nameSlots_.empty()) return kNoSlot;
  const std::size_t mask = nameSlots_.size() - 1;
  std::size_t i = hash & mask;
  // The search ends only at a match or an empty slot, so the table must never be full; Reserve
  // sees to that by keeping half of it empty.
  for (; nameSlots_[i] != kEmptyName; i = (i + 1) & mask) {
    const std::uint64_t slot = nameSlots_[i];
    // The removed mark is tested first, because the position it decodes to lies outside names_.
    if (static_cast<std::uint32_t>(slot) != kRemovedName && SameTag(slot, hash) &&
        names_[PositionInSlot(slot)] == name)
      return i;
  }
  if (free) *free = i;
  return kNoSlot;
}

// Lays the slots out again for the names and `more`, dropping removed ones.
void NameCounts::Reserve(std::size_t more) {
  // namesHeld_ counts removed slots too, as they lengthen searches like live ones. With 128 slots
  // and 60 held, 4 more still fit, since 2 * 64 is 128; a fifth brings a new layout.
  if (2 * (namesHeld_ + more) <= nameSlots_.size()) return;
  const std::size_t slots = SlotsFor(names_.size() + more, 64);
  nameSlots_.assign(slots, kEmptyName);
  namesHeld_ = 0;
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::uint32_t p = 0; p < names_.size(); ++p) {
    // A name without copies loses its slot but keeps its place in names_, so the other positions
    // stand. Names from Ask start without copies, so room for them has to be made before they are
    // asked.
    if (copies_[p] == 0) continue;
    const std::size_t hash = HashOf(names_[p]);
    std::size_t i = hash & mask;
    while (nameSlots_[i] != kEmptyName) i = (i + 1) & mask;
    nameSlots_[i] = SlotOf(p, hash);
    ++namesHeld_;
  }
}

void NameCounts::ReserveArrays(std::size_t more) {
  names_.reserve(names_.size() + more);
  copies_.reserve(copies_.size() + more);
  nameAreas_.reserve(nameAreas_.size() + more);
}

// Needs slots to be laid out already. The builtin is a hint to the cache and changes no result.
void NameCounts::Prefetch(const IndexName& name) const {
  __builtin_prefetch(&nameSlots_[HashOf(name) & (nameSlots_.size() - 1)]);
}

// For one name in areas 3, 3 and 7, the first copy sets held to 3, the second changes nothing, and
// the third puts 3 and 7 into areasOfNames_ and sets kSeveralAreas. The set is spared for names
// that stay in one area.
void NameCounts::CountCopy(std::uint32_t p, std::int16_t area) {
  std::int16_t& held = nameAreas_[p];
  if (copies_[p]++ == 0) {
    held = area;
  } else if (held >= 0 && held != area) {
    areasOfNames_.insert(AreaKey(p, held));
    areasOfNames_.insert(AreaKey(p, area));
    held = kSeveralAreas;
  } else if (held == kSeveralAreas) {
    areasOfNames_.insert(AreaKey(p, area));
  }
}

// Takes a name in with no records yet, at the free slot.
std::uint32_t NameCounts::NewName(const IndexName& name, std::size_t hash, std::size_t free) {
  // The position indexes names_, copies_ and nameAreas_ alike, so the three must grow together.
  // The free slot has to come from a search made since the last layout.
  const auto p = static_cast<std::uint32_t>(names_.size());
  names_.push_back(name);
  copies_.push_back(0);
  nameAreas_.push_back(kAnyArea);
  nameSlots_[free] = SlotOf(p, hash);
  ++namesHeld_;
  return p;
}

// Does not grow the slots: the caller runs Reserve beforehand for as many new names as it may
// bring.
void NameCounts::Add(const IndexName& name, std::int16_t area) {
  const std::size_t hash = HashOf(name);
  std::size_t free = 0;
  const std::size_t found = FindSlot(name, hash, &free);
  CountCopy(found != kNoSlot ? PositionInSlot(nameSlots_[found]) : NewName(name, hash, free), area);
}

// A name is put in with zero copies, which lets a lookup tell an asked name that no record holds
// from a name never asked. A name asked twice keeps its one position.
void NameCounts::Ask(const IndexName& name) {
  const std::size_t hash = HashOf(name);
  std::size_t free = 0;
  if (FindSlot(name, hash, &free) != kNoSlot) return;
  NewName(name, hash, free);
}

// When the last copy goes, the slot is marked removed and not emptied, since an empty slot would
// end the search for names placed beyond it. The same name added again gets a new position.
void NameCounts::Remove(const IndexName& name) {
  const std::size_t slot = FindSlot(name, HashOf(name), nullptr);
  if (slot != kNoSlot && --copies_[PositionInSlot(nameSlots_[slot])] == 0)
    nameSlots_[slot] = kRemovedName;
}

// A position may have zero copies, so a caller that wants to know whether the name is held has to
// look at the copies too.
std::uint32_t NameCounts::PositionOf(const IndexName& name) const {
  const std::size_t slot = FindSlot(name, HashOf(name), nullptr);
  return slot == kNoSlot ? kNoPosition : PositionInSlot(nameSlots_[slot]);
}

// The pointer goes stale as soon as a new name makes copies_ grow.
std::uint32_t* NameCounts::CopiesOf(const IndexName& name) {
  const std::uint32_t p = PositionOf(name);
  return p == kNoPosition ? nullptr : &copies_[p];
}

bool NameCounts::HeldIn(std::uint32_t p, std::int16_t area) const {
  const std::int16_t held = nameAreas_[p];
  // kSomeArea matches whatever area is asked for: after a rename the area is not known here, and
  // the name is taken as held.
  if (area == kAnyArea || held == kSomeArea || held == area) return true;
  return held == kSeveralAreas && areasOfNames_.count(AreaKey(p, area)) > 0;
}

// Goes through the area keys of all names, but only for a name in several areas; with keys for 7
// and 3 it gives 3. Otherwise the stored value comes back as it is, and that may be kSomeArea.
std::int16_t NameCounts::LowestAreaAt(std::uint32_t p) const {
  if (nameAreas_[p] != kSeveralAreas) return nameAreas_[p];
  std::int16_t lowest = INT16_MAX;
  for (std::uint64_t key : areasOfNames_)
    if (key >> 16 == p) lowest = std::min(lowest, static_cast<std::int16_t>(key & 0xFFFF));
  return lowest;
}

// Call it after the new name's copy is counted, as a name without copies is passed over. An area
// known before is given up as well, since one of the copies now has an unknown one.
void NameCounts::RenamedTo(const IndexName& now) {
  if (const std::uint32_t p = PositionOf(now); p != kNoPosition && copies_[p] > 0)
    nameAreas_[p] = kSomeArea;
}

// --- the prefixes ---

namespace {

// Use is told by last and not by first, because Take leaves first at 0 for a prefix that is wanted
// but has no record yet.
bool Used(const PrefixSlot& slot) {
  return slot.last != 0;
}

// The slot of the prefix, or the empty slot where it goes.
std::size_t PrefixSlotOf(const std::vector<PrefixSlot>& slots, std::uint32_t prefix) {
  // The slots must be laid out, a power of two in number and not all used, or the mask is wrong or
  // the search does not end.
  const std::size_t mask = slots.size() - 1;
  std::size_t i = Mixed(prefix, 0) & mask;
  while (Used(slots[i]) && slots[i].prefix != prefix) i = (i + 1) & mask;
  return i;
}

}  // namespace

void PrefixChains::Reserve(std::size_t more) {
  // The chains survive a new layout, because slots hold positions in next_ and not pointers.
  // References to slots taken earlier do not.
  if (2 * (held_ + more) <= slots_.size()) return;
  std::vector<PrefixSlot> slots(SlotsFor(held_ + more, kFirstPrefixSlots));
  for (const PrefixSlot& s : slots_)
    if (Used(s)) slots[PrefixSlotOf(slots, s.prefix)] = s;
  slots_ = std::move(slots);
}

PrefixSlot& PrefixChains::SlotOf(std::uint32_t prefix) {
  return slots_[PrefixSlotOf(slots_, prefix)];
}
const PrefixSlot& PrefixChains::SlotOf(std::uint32_t prefix) const {
  return slots_[PrefixSlotOf(slots_, prefix)];
}

PrefixSlot& PrefixChains::Take(std::uint32_t prefix) {
  PrefixSlot& slot = SlotOf(prefix);
  if (!Used(slot)) {
    slot = PrefixSlot{prefix, 0, kNoRecordYet};
    ++held_;
  }
  return slot;
}

// Positions count from 1, and next_[position - 1] holds the one that follows, 0 at the end.
// Records of one prefix at positions 1, 4 and 6 leave first 1, last 6, next_[0] 4 and next_[3] 6.
// Adding at the tail keeps the order of reading.
void PrefixChains::ChainNext(PrefixSlot& slot) {
  next_.push_back(0);
  const auto position = static_cast<std::int32_t>(next_.size());
  if (slot.first == 0)
    slot.first = position;
  else
    next_[static_cast<std::size_t>(slot.last - 1)] = position;
  slot.last = position;
  ++slot.count;
}

// Unlike ChainNext, this takes the position from the caller and adds no entry to next_, which must
// already reach that far.
void PrefixChains::Append(std::uint32_t prefix, std::int32_t position) {
  // Has to come before SlotOf: growing replaces the slots and would leave the reference dangling.
  Reserve(1);
  PrefixSlot& slot = SlotOf(prefix);
  if (!Used(slot)) {
    slot = PrefixSlot{prefix, position, position, 1};
    ++held_;
    return;
  }
  next_[static_cast<std::size_t>(slot.last - 1)] = position;
  slot.last = position;
  ++slot.count;
}

// --- reading the index ---

namespace {

// The view points into the block and must not be kept beyond it.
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

// Gives the renamed records of a block the names they were given.
void ApplyRecordRenames(const std::vector<IndexRename>& renames, std::string& bytes,
                        std::int32_t first, std::size_t count) {
  for (const IndexRename& r : renames) {
    // A block from record 101 with 100 records covers 101 to 200, so record 150 is entry 49. A
    // rename with record 0 matches no block. Where a record was renamed twice, the later entry
    // overwrites the earlier.
    if (r.record < first || r.record >= first + static_cast<std::int32_t>(count)) continue;
    const auto i = static_cast<std::size_t>(r.record - first);
    std::copy(r.newName.begin(), r.newName.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(i * kIndexLength + kIndexNameOffset));
  }
}

}  // namespace

// --- a table of every name ---

// Adds the records held in bytes to the names.
void EveryNameTable::AddRecords(std::string_view bytes, std::size_t count) {
  // The slots are touched at random: ask for a later record's slot early.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) names_.Prefetch(NameOf(NameAt(bytes, i + kAhead)));
    const std::string_view name = NameAt(bytes, i);
    names_.Add(NameOf(name), AreaAt(bytes, i));
    // One prefix for each record, in order, so that recordPrefixes_[k] belongs to record k + 1.
    recordPrefixes_.push_back(PrefixOf(name));
  }
}

// Room for `records` more records.
void EveryNameTable::ReserveRecords(std::size_t records) {
  names_.Reserve(records);
  recordPrefixes_.reserve(recordPrefixes_.size() + records);
  names_.ReserveArrays(records);
}

FileError EveryNameTable::Load(const Database& db) {
  // A missing index is no error: Extend then reads nothing and the table stays empty.
  present_ = db.indexFile.PathExists();
  return Extend(db);
}

FileError EveryNameTable::Extend(const Database& db) {
  if (!present_ || db.indexCount <= count_) return {};
  ReserveRecords(static_cast<std::size_t>(db.indexCount - count_));
  return ReadIndexBlocks(db, count_ + 1, db.indexCount,
                         [this](std::string_view bytes, std::int32_t, std::size_t count) {
                           AddRecords(bytes, count);
                           // Moves on with each block, so after a failed read count_ covers just
                           // the records taken in, and a later Extend starts behind them.
                           count_ += static_cast<std::int32_t>(count);
                         });
}

// Reads up to count and not to db.indexCount, so the table covers the same records as the asked
// names did. Renames by record are put over the bytes before counting, which gives the new name
// whether or not the file already has it.
FileError EveryNameTable::LoadRenamed(const Database& db, bool present, std::int32_t count,
                                      const std::vector<IndexRename>& renames) {
  present_ = present;
  ReserveRecords(static_cast<std::size_t>(count));
  FileError error =
      ReadIndexBlocks(db, 1, count, [&](std::string_view bytes, std::int32_t first, std::size_t n) {
        if (renames.empty()) return AddRecords(bytes, n);
        std::string renamed(bytes);
        ApplyRecordRenames(renames, renamed, first, n);
        AddRecords(renamed, n);
      });
  if (error) return error;
  count_ = count;
  // A rename without a record number can be applied by name alone, so it waits until all names are
  // counted.
  for (const IndexRename& r : renames)
    if (r.record == 0) Rename(0, r.oldName, r.newName);
  return {};
}

bool EveryNameTable::Holds(const IndexName& name, std::int16_t area) const {
  const std::uint32_t p = names_.PositionOf(name);
  return p != kNoPosition && names_.CopiesAt(p) > 0 && names_.HeldIn(p, area);
}

std::int16_t EveryNameTable::AreaHolding(const IndexName& name) const {
  const std::uint32_t p = names_.PositionOf(name);
  if (p == kNoPosition || names_.CopiesAt(p) == 0) return 0;
  return names_.LowestAreaAt(p);
}

// Chains the records not chained yet.
void EveryNameTable::ChainPrefixes() const {
  const auto count = static_cast<std::size_t>(count_);
  // Append needs next_ to reach each position it links. With 100 records chained and 103 read, the
  // loop runs k from 100 to 102 and appends records 101 to 103.
  prefixes_.GrowTo(count);
  for (std::size_t k = static_cast<std::size_t>(prefixedCount_); k < count; ++k)
    prefixes_.Append(recordPrefixes_[k], static_cast<std::int32_t>(k + 1));
  prefixedCount_ = count_;
}

PrefixRecords EveryNameTable::FirstWithPrefix(std::uint32_t prefix, std::size_t limit) const {
  ChainPrefixes();
  // Without any slots, SlotOf would have nothing to mask. In this table a chain position is the
  // record number itself, hence the plain mapping below.
  if (prefixes_.Empty()) return {};
  return prefixes_.First(prefixes_.SlotOf(prefix), limit, [](std::int32_t k) { return k; });
}

void EveryNameTable::Rename(std::int32_t, const IndexName& old, const IndexName& now) {
  names_.Remove(old);
  names_.Reserve(1);
  // If the new name was already held, Add alone could leave it tied to listed areas; RenamedTo
  // then opens it to any area.
  names_.Add(now, kSomeArea);
  names_.RenamedTo(now);
  // Old and new names share their first four characters, so the prefixes stand.
}

// --- a table of the asked names ---

// The filter's bit of a prefix (the filter holds a power of two of bits).
std::size_t AskedNamesTable::FilterBitOf(std::uint32_t prefix) const {
  const std::size_t bits = askedPrefixBits_.size() * 64;
  // Uses the upper half of the product, whose lowest bits depend on every bit of the prefix.
  return static_cast<std::size_t>((prefix * 0x9E3779B97F4A7C15ull) >> 32) & (bits - 1);
}

// A no is certain, a yes is not, as two prefixes can share a bit; CountRecords therefore checks
// the slot as well.
bool AskedNamesTable::MayBeAsked(std::uint32_t prefix) const {
  const std::size_t bit = FilterBitOf(prefix);
  return (askedPrefixBits_[bit / 64] >> (bit % 64)) & 1;
}

// Takes an asked name's prefix into the slots and the filter.
void AskedNamesTable::AskPrefix(std::uint32_t prefix) {
  prefixes_.Take(prefix);
  const std::size_t bit = FilterBitOf(prefix);
  askedPrefixBits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

// Counts the records of a block holding an asked name and chains those
// sharing an asked name's first four characters (a name shares its own).
void AskedNamesTable::CountRecords(std::string_view bytes, std::int32_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = NameAt(bytes, i);
    const std::uint32_t prefix = PrefixOf(name);
    if (!MayBeAsked(prefix)) continue;
    PrefixSlot& slot = prefixes_.SlotOf(prefix);
    if (!Used(slot)) continue;
    // Goes together with ChainNext: chain position p stands for prefixRecords_[p - 1], so one
    // without the other would shift all later records.
    prefixRecords_.push_back(first + static_cast<std::int32_t>(i));
    prefixes_.ChainNext(slot);
    const std::uint32_t p = names_.PositionOf(NameOf(name));
    // A record that shares just the prefix is chained but not counted.
    if (p == kNoPosition) continue;
    names_.CountCopy(p, AreaAt(bytes, i));
    // The first record whose name is not a deleted one wins; 0 means that none was found yet.
    if (firstMasters_[p] == 0 && !IsDeletedName(name))
      firstMasters_[p] =
          RecordNumberOf(GetInt32(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                  i * kIndexLength + kIndexMasterOffset));
  }
}

FileError AskedNamesTable::Load(const Database& db, const std::vector<std::string>& asked) {
  present_ = db.indexFile.PathExists();
  // Whole may read through this pointer much later, so the database must outlive the table.
  db_ = &db;
  if (!present_ || db.indexCount <= 0) return {};
  names_.Reserve(asked.size());
  prefixes_.Reserve(asked.size());
  // About 32 bits per name: one record in thirty is looked up for nothing.
  askedPrefixBits_.assign(SlotsFor(asked.size() * 16, 512) / 64, 0);
  for (const std::string& name : asked) {
    const IndexName name12 = NameOf(TrimRight(name));
    names_.Ask(name12);
    AskPrefix(PrefixOf(std::string_view(name12.data(), name12.size())));
  }
  // Sized after the last Ask, since it is indexed by name position; counting the records adds no
  // names.
  firstMasters_.assign(names_.Size(), 0);
  FileError error = ReadIndexBlocks(
      db, 1, db.indexCount, [this](std::string_view bytes, std::int32_t first, std::size_t n) {
        CountRecords(bytes, first, n);
      });
  if (!error) count_ = db.indexCount;
  return error;
}

// The whole index is read at most once: a success is kept in whole_, and an error in wholeError_
// stops further tries, so nullptr comes back from then on.
EveryNameTable* AskedNamesTable::Whole() const {
  if (!whole_ && !wholeError_) {
    EveryNameTable whole;
    wholeError_ = whole.LoadRenamed(*db_, present_, count_, renames_);
    if (!wholeError_) whole_ = std::move(whole);
  }
  return whole_ ? &*whole_ : nullptr;
}

// Whether a record of the area holds the name (a name no record holds and
// the asked names lack: the table of every name answers; an unreadable
// index: known).
bool AskedNamesTable::Holds(const IndexName& name, std::int16_t area) const {
  if (whole_) return whole_->Holds(name, area);
  const std::uint32_t p = names_.PositionOf(name);
  if (p != kNoPosition && names_.CopiesAt(p) > 0) return names_.HeldIn(p, area);
  // An asked name was looked for in the whole index, so zero copies is a firm no and needs no
  // second read.
  if (p != kNoPosition) return false;
  const EveryNameTable* whole = Whole();
  return whole ? whole->Holds(name, area) : true;
}

std::int16_t AskedNamesTable::AreaHolding(const IndexName& name) const {
  if (whole_) return whole_->AreaHolding(name);
  const std::uint32_t p = names_.PositionOf(name);
  if (p == kNoPosition || names_.CopiesAt(p) == 0) {
    // Only a name never asked leads to the whole table. If that cannot be read the answer is 0,
    // where Holds would say yes.
    const EveryNameTable* whole = p == kNoPosition ? Whole() : nullptr;
    return whole ? whole->AreaHolding(name) : 0;
  }
  return names_.LowestAreaAt(p);
}

PrefixRecords AskedNamesTable::FirstWithPrefix(std::uint32_t prefix, std::size_t limit) const {
  if (whole_) return whole_->FirstWithPrefix(prefix, limit);
  // A table that took in no records may have no slots, so the lookup below is not reached.
  if (!present_ || count_ == 0) return {};
  const PrefixSlot& slot = prefixes_.SlotOf(prefix);
  // A used slot is complete, even with an empty chain, as each record of an asked prefix was
  // chained.
  if (Used(slot))
    return prefixes_.First(slot, limit, [this](std::int32_t p) {
      return prefixRecords_[static_cast<std::size_t>(p - 1)];
    });
  const EveryNameTable* whole = Whole();
  return whole ? whole->FirstWithPrefix(prefix, limit) : PrefixRecords{};
}

// A rename: the asked names' counts follow, and the rename is kept for a
// table of every name read later.
void AskedNamesTable::Rename(std::int32_t k, const IndexName& old, const IndexName& now) {
  if (whole_) return whole_->Rename(k, old, now);
  renames_.push_back({k, old, now});
  // The old name keeps its slot at zero copies, so Holds goes on answering for it without the
  // whole table. A name that was not asked is noted in renames_ alone.
  if (std::uint32_t* copies = names_.CopiesOf(old); copies && *copies > 0) --*copies;
  if (std::uint32_t* copies = names_.CopiesOf(now)) ++*copies;
  names_.RenamedTo(now);
}

std::int32_t AskedNamesTable::MasterRecordOf(const IndexName& name) const {
  const std::uint32_t p = names_.PositionOf(name);
  return p == kNoPosition ? 0 : firstMasters_[p];
}

// --- the table of one pass ---

bool IndexTable::HasWholeTable() const {
  const auto* asked = std::get_if<AskedNamesTable>(&mode_);
  return asked && asked->HasWholeTable();
}

bool IndexTable::Present() const {
  return Visit([](const auto& mode) { return mode.Present(); });
}

std::int32_t IndexTable::Count() const {
  return Visit([](const auto& mode) { return mode.Count(); });
}

namespace {

// Makes a table of the asked names a table of every name.
FileError TakeEveryName(IndexTable& table) {
  const AskedNamesTable* asked = table.AskedNames();
  if (!asked) return {};
  EveryNameTable* whole = asked->Whole();
  if (!whole) return asked->Error();
  // The pointer leads into the asked table that the assignment replaces, so the contents are moved
  // out first.
  EveryNameTable taken = std::move(*whole);
  table = IndexTable(std::move(taken));
  return {};
}

}  // namespace

FileError LoadIndexTable(const Database& db, IndexTable& table) {
  EveryNameTable every;
  FileError error = every.Load(db);
  // The table is replaced even after an error, with whatever was read until then.
  table = IndexTable(std::move(every));
  return error;
}

FileError LoadIndexTableFor(const Database& db, IndexTable& table,
                            const std::vector<std::string>& asked) {
  AskedNamesTable names;
  FileError error = names.Load(db, asked);
  table = IndexTable(std::move(names));
  return error;
}

FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable,
                            const std::vector<std::string>& asked) {
  // A table with more records than the index has now is not kept but read afresh. With 500 records
  // held and 520 in the index, just 501 to 520 are read.
  if (keepTable && table.Present() && table.Count() <= db.indexCount) {
    // Extending is done on a table of every name only, so a table of asked names is turned into
    // one first.
    if (FileError error = TakeEveryName(table)) return error;
    return table.Visit([&db](auto& mode) -> FileError {
      if constexpr (std::is_same_v<std::decay_t<decltype(mode)>, EveryNameTable>)
        return mode.Extend(db);
      return {};
    });
  }
  return asked.empty() ? LoadIndexTable(db, table) : LoadIndexTableFor(db, table, asked);
}

bool IsListingFileName(std::string_view name12) {
  const IndexName name = NameOf(name12);
  return name == NameOf("FILES.BBS") || name == NameOf("FILES.BAK");
}

namespace {

bool Holds(const IndexTable& table, const IndexName& name, std::int16_t area) {
  return table.Visit([&](const auto& mode) { return mode.Holds(name, area); });
}

}  // namespace

bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12, std::int16_t area) {
  // Listing files count as known in every area, even when there is no index.
  if (IsListingFileName(name12)) return true;
  return table.Present() && Holds(table, NameOf(name12), area);
}

bool IsKnownListedName(const IndexTable& table, std::string_view name, std::int16_t area) {
  std::string trimmed = TrimRight(name);
  // The length is checked before NameOf cuts the name, or LONGFILENAME.ZIP would match a record
  // named LONGFILENAME.
  return table.Present() && trimmed.size() <= kNameLength && Holds(table, NameOf(trimmed), area);
}

std::int16_t AreaHoldingName(const IndexTable& table, std::string_view name12) {
  const IndexName name = NameOf(TrimRight(name12));
  return table.Visit([&name](const auto& mode) { return mode.AreaHolding(name); });
}

PrefixRecords FirstRecordsWithPrefix(const IndexTable& table, std::string_view name12,
                                     std::size_t limit) {
  const std::uint32_t prefix = PrefixOf(name12);
  return table.Visit([&](const auto& mode) { return mode.FirstWithPrefix(prefix, limit); });
}

std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12) {
  return FirstRecordsWithPrefix(table, name12, SIZE_MAX).records;
}

std::int32_t MasterRecordOfAskedName(const IndexTable& table, std::string_view name) {
  const AskedNamesTable* asked = table.AskedNames();
  // A table of every name gives 0 here, since master numbers are gathered for asked names alone.
  if (!asked || name.size() > kNameLength) return 0;
  return asked->MasterRecordOf(NameOf(name));
}

// The whole index may be read inside a question that has no way to return an error, so callers
// look here afterwards.
FileError IndexTableError(const IndexTable& table) {
  const AskedNamesTable* asked = table.AskedNames();
  return asked ? asked->Error() : FileError{};
}

void RenameIndexName(IndexTable& table, std::int32_t k, const std::string& oldName12,
                     const std::string& newName12) {
  const IndexName old = NameOf(oldName12), now = NameOf(newName12);
  table.Visit([&](auto& mode) { mode.Rename(k, old, now); });
}

void RenameIndexName(IndexTable& table, const std::string& oldName12,
                     const std::string& newName12) {
  // Record 0 marks a rename known by its names alone.
  RenameIndexName(table, 0, oldName12, newName12);
}
