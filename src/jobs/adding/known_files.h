// The names of the index, read once per adding pass, for the known-file test
// and the duplicate check. Lookups give the same answers as comparing the
// names record by record, in record order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "store/database.h"

using IndexName = std::array<char, kNameLength>;

// One four-character prefix and the chain of the records that begin with it.
// Both 0: an empty slot; first 0 and last kNoRecordYet: a prefix taken in
// before any record (an asked name's).
struct PrefixSlot {
  std::uint32_t prefix = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t count = 0;  // records in the chain
};
inline constexpr std::int32_t kNoRecordYet = -1;

// A rename the table was told of: index record `record` (0: some record
// holding oldName) now holds newName.
struct IndexRename {
  std::int32_t record = 0;
  IndexName oldName{}, newName{};
};

// A name's area when records of several areas hold it, and when a rename
// gave it some record, its area not told.
inline constexpr std::int16_t kSeveralAreas = -1;
inline constexpr std::int16_t kSomeArea = -2;
// An area number for the tests below: a name held in any area counts.
inline constexpr std::int16_t kAnyArea = 0;

// The first records of a prefix's chain, and how many there are in all.
struct PrefixRecords {
  std::vector<std::int32_t> records;
  std::int32_t count = 0;
};

// The distinct 12-character names of some records, with the number of
// records holding each. Two 12-character names are equal exactly when they
// are equal with trailing blanks removed, so this one table serves both
// comparisons. Hashed, not sorted, so taking in a large index costs one
// visit per record.
class NameCounts {
 public:
  static constexpr std::uint32_t kNoPosition = UINT32_MAX;

  // Room for `more` names without laying the slots out again.
  void Reserve(std::size_t more);
  // Room in the arrays for `more` names.
  void ReserveArrays(std::size_t more);
  // Tells the memory the slot of a name about to be taken in.
  void Prefetch(const IndexName& name) const;
  // Counts one more record of an area holding the name; room must have been
  // reserved.
  void Add(const IndexName& name, std::int16_t area);
  // Takes a name in, held by no record yet; room must have been reserved.
  void Ask(const IndexName& name);
  // Counts one more record of an area holding the name at a position.
  void CountCopy(std::uint32_t p, std::int16_t area);
  // One record fewer holds the name: a name no record holds any more leaves.
  void Remove(const IndexName& name);
  // The name's position, or kNoPosition when the table does not hold it.
  std::uint32_t PositionOf(const IndexName& name) const;
  std::uint32_t CopiesAt(std::uint32_t p) const { return copies_[p]; }
  // The number of records holding the name, or nullptr when the table does
  // not hold the name.
  std::uint32_t* CopiesOf(const IndexName& name);
  std::size_t Size() const { return names_.size(); }
  // Whether records of the area hold the name at a position with copies.
  bool HeldIn(std::uint32_t p, std::int16_t area) const;
  // The lowest area of the records holding the name at a position with copies.
  std::int16_t LowestAreaAt(std::uint32_t p) const;
  // A name a rename gave a record: known in every area from now on.
  void RenamedTo(const IndexName& now);

 private:
  std::size_t FindSlot(const IndexName& name, std::size_t hash, std::size_t* free) const;
  std::uint32_t NewName(const IndexName& name, std::size_t hash, std::size_t free);

  std::vector<IndexName> names_;
  std::vector<std::uint32_t> copies_;
  // The area of the records holding each name: an area number, or
  // kSeveralAreas (the areas are in areasOfNames_) or kSomeArea (a name a
  // rename gave some record, its area not told).
  std::vector<std::int16_t> nameAreas_;
  // Position << 16 | area, for the names records of several areas hold.
  std::unordered_set<std::uint64_t> areasOfNames_;
  // Open addressing over names_ (see known_files.cpp for a slot's halves).
  std::vector<std::uint64_t> nameSlots_;
  std::size_t namesHeld_ = 0;  // slots in use, removed ones included
};

// Open addressing over the first four characters of names; each slot starts
// a chain, in order, through next_ (indexed by position in the chain's
// order: a record, or a place in a list of records).
class PrefixChains {
 public:
  bool Empty() const { return slots_.empty(); }
  // Room for `more` prefixes without laying the slots out again.
  void Reserve(std::size_t more);
  // The prefix's slot, or the empty slot where it goes.
  PrefixSlot& SlotOf(std::uint32_t prefix);
  const PrefixSlot& SlotOf(std::uint32_t prefix) const;
  // The prefix's slot, taken when it had none; room must have been reserved.
  PrefixSlot& Take(std::uint32_t prefix);
  // Appends a new position, one past the last, at the end of the slot's chain.
  void ChainNext(PrefixSlot& slot);
  // Room for positions 1..count, chained or not.
  void GrowTo(std::size_t count) { next_.resize(count, 0); }
  // Appends a position at the end of its prefix's chain, reserving room.
  void Append(std::uint32_t prefix, std::int32_t position);
  // The first `limit` positions of a slot's chain, each as recordOf gives it.
  template <typename RecordOf>
  PrefixRecords First(const PrefixSlot& slot, std::size_t limit, RecordOf recordOf) const {
    PrefixRecords found;
    found.count = slot.count;
    for (std::int32_t p = slot.first; p != 0 && found.records.size() < limit;
         p = next_[static_cast<std::size_t>(p - 1)])
      found.records.push_back(recordOf(p));
    return found;
  }

 private:
  std::vector<PrefixSlot> slots_;
  std::size_t held_ = 0;
  std::vector<std::int32_t> next_;
};

// A table of every name: each distinct name of the index.
class EveryNameTable {
 public:
  // Reads records 1 to indexCount (an empty table without the file).
  FileError Load(const Database& db);
  // Reads the records appended since.
  FileError Extend(const Database& db);
  // Reads records 1..count as they are, with the renames told since (a
  // table of the asked names' reading).
  FileError LoadRenamed(const Database& db, bool present, std::int32_t count,
                        const std::vector<IndexRename>& renames);

  bool Present() const { return present_; }
  std::int32_t Count() const { return count_; }
  bool Holds(const IndexName& name, std::int16_t area) const;
  std::int16_t AreaHolding(const IndexName& name) const;
  PrefixRecords FirstWithPrefix(std::uint32_t prefix, std::size_t limit) const;
  void Rename(std::int32_t k, const IndexName& old, const IndexName& now);

 private:
  void ReserveRecords(std::size_t records);
  void AddRecords(std::string_view bytes, std::size_t count);
  void ChainPrefixes() const;

  bool present_ = false;    // CORVDATA.IDX exists
  std::int32_t count_ = 0;  // records 1..count_ are in the table
  NameCounts names_;
  // The first four characters of records 1..count_, as a word.
  std::vector<std::uint32_t> recordPrefixes_;
  // Chains through the records, made when the first duplicate check asks
  // (the known-file test needs none), for records 1..prefixedCount_.
  mutable PrefixChains prefixes_;
  mutable std::int32_t prefixedCount_ = 0;
};

// A table of the asked names: only the names a pass said it will ask about,
// so it stays small whatever the size of the index. A name or prefix it was
// not told of is answered by a table of every name (whole_), read from the
// index when first needed, the renames made since the first reading applied.
class AskedNamesTable {
 public:
  FileError Load(const Database& db, const std::vector<std::string>& asked);

  bool Present() const { return present_; }
  std::int32_t Count() const { return count_; }
  bool Holds(const IndexName& name, std::int16_t area) const;
  std::int16_t AreaHolding(const IndexName& name) const;
  PrefixRecords FirstWithPrefix(std::uint32_t prefix, std::size_t limit) const;
  void Rename(std::int32_t k, const IndexName& old, const IndexName& now);
  std::int32_t MasterRecordOf(const IndexName& name) const;

  // The table of every name behind this one, read on first need; nullptr
  // when the index could not be read (Error tells why).
  EveryNameTable* Whole() const;
  bool HasWholeTable() const { return whole_.has_value(); }
  FileError Error() const { return wholeError_; }

 private:
  std::size_t FilterBitOf(std::uint32_t prefix) const;
  bool MayBeAsked(std::uint32_t prefix) const;
  void AskPrefix(std::uint32_t prefix);
  void CountRecords(std::string_view bytes, std::int32_t first, std::size_t count);

  bool present_ = false;
  std::int32_t count_ = 0;
  const Database* db_ = nullptr;  // where whole_ is read from
  // The asked names only (a name no record holds with no copies).
  NameCounts names_;
  // Their first four characters, made with the table: its chains run
  // through positions in prefixRecords_ (the records, in order).
  PrefixChains prefixes_;
  std::vector<std::int32_t> prefixRecords_;
  // A bit per hash of the asked prefixes: most records share none, and this
  // small filter tells so without a look in the slots.
  std::vector<std::uint64_t> askedPrefixBits_;
  std::vector<IndexRename> renames_;  // in the order told
  // The master record of the first index entry in use holding each asked
  // name (at its position in names_; 0 for none), as the reading found it.
  std::vector<std::int32_t> firstMasters_;
  mutable std::optional<EveryNameTable> whole_;
  mutable FileError wholeError_;  // whole_ could not be read
};

// The names of the index for one adding pass, built in one pass over it: a
// table of every name (LoadIndexTable) or of the asked names
// (LoadIndexTableFor). The functions below are its interface. (Declared a
// struct, as the screens' headers name it, but its state is private.)
struct IndexTable {
 public:
  IndexTable() = default;
  explicit IndexTable(EveryNameTable every) : mode_(std::move(every)) {}
  explicit IndexTable(AskedNamesTable asked) : mode_(std::move(asked)) {}

  bool AskedOnly() const { return AskedNames() != nullptr; }
  // The table of the asked names it is, or nullptr.
  const AskedNamesTable* AskedNames() const { return std::get_if<AskedNamesTable>(&mode_); }
  // A table of the asked names that has read the table of every name behind it.
  bool HasWholeTable() const;
  bool Present() const;
  std::int32_t Count() const;  // records 1..Count() are in the table

  // Calls the visitor with the table of the mode it is in.
  template <typename Visitor>
  decltype(auto) Visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), mode_);
  }
  template <typename Visitor>
  decltype(auto) Visit(Visitor&& visitor) {
    return std::visit(std::forward<Visitor>(visitor), mode_);
  }

 private:
  std::variant<EveryNameTable, AskedNamesTable> mode_;
};

// Reads records 1 to indexCount of CORVDATA.IDX in one piece (an empty
// table without the file): a table of every name.
FileError LoadIndexTable(const Database& db, IndexTable& table);

// A table of the names asked (12-character names or listed names, trailing
// blanks aside), read in one pass over the index like LoadIndexTable. Its
// answers are those of a table of every name, for any name.
FileError LoadIndexTableFor(const Database& db, IndexTable& table,
                            const std::vector<std::string>& asked);

// The table of one adding pass. With keepTable (an Import over every area)
// the table of the previous pass is reused and only the records appended
// since are read (it becomes a table of every name); otherwise it is read
// afresh: a table of the asked names, or of every name when none are given.
FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable,
                            const std::vector<std::string>& asked = {});

// FILES.BBS and FILES.BAK, the listing and its backup in an area's directory.
bool IsListingFileName(std::string_view name12);

// FILES.BBS and FILES.BAK, and any name an index record holds exactly. A
// file of an area's own directory is known when a record of that area holds
// its name (area: its number); an upload, which copy and move later take to
// the area of its name, when any record does (kAnyArea).
bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12,
                          std::int16_t area = kAnyArea);
// A listed name against the index names, trailing blanks removed on both
// sides; the area as above.
bool IsKnownListedName(const IndexTable& table, std::string_view name,
                       std::int16_t area = kAnyArea);

// The lowest area whose records hold the name (0 for none; kSomeArea when
// the only record holding it was renamed, its area not told).
std::int16_t AreaHoldingName(const IndexTable& table, std::string_view name12);

// The master record the first index entry in use holding an asked name
// points at, as the index was read (0 for none, and for a name the table
// of the asked names was not asked about): the look-up of copy and move.
std::int32_t MasterRecordOfAskedName(const IndexTable& table, std::string_view name);

// The index records whose names begin with the same four characters, in order.
std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12);

// The first `limit` of them, and how many there are in all: a name that
// shares its first four characters with a whole area costs no more than
// one that shares them with a few records.
PrefixRecords FirstRecordsWithPrefix(const IndexTable& table, std::string_view name12,
                                     std::size_t limit);

// The error of reading the index again for a name a table of the asked names
// was not told of: the answers since are "known" and no records.
FileError IndexTableError(const IndexTable& table);

// Keeps the table in step when index record k is renamed; the new name
// shares the old one's first four characters.
void RenameIndexName(IndexTable& table, std::int32_t k, const std::string& oldName12,
                     const std::string& newName12);
// The same for some record holding the old name.
void RenameIndexName(IndexTable& table, const std::string& oldName12, const std::string& newName12);
