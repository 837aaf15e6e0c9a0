#include "jobs/maintenance/reindex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace {

// Records between two progress reports.
constexpr std::int32_t kProgressStride = 4096;

// Each files directory with its lowest area, in an open-addressing table
// looked up once per master record. A directory is kept as the record's
// path field holds it, blank-padded to 64 characters: the field without its
// trailing blanks equals a directory exactly when the whole field equals it
// padded, so a look-up needs no trimming and compares words.
class PathTable {
 public:
  static constexpr std::size_t kWidth = kPathLength;
  // Keeps the first area given for a directory (trailing blanks removed);
  // one longer than the field can never match.
  void Add(std::string_view directory, std::int16_t area) {
    if (directory.size() > kWidth) return;
    Field field;
    std::memset(field.bytes, ' ', kWidth);
    std::memcpy(field.bytes, directory.data(), directory.size());
    // At most a quarter full: a look-up seldom passes a slot.
    if (4 * (fields_.size() + 1) > slots_.size()) Grow();
    const std::uint64_t hash = Hash(field.bytes);
    std::size_t i = Find(field.bytes, hash);
    if (slots_[i] != kEmpty) return;
    slots_[i] = SlotFor(fields_.size(), hash);
    fields_.push_back(field);
    areas_.push_back(area);
  }
  // The areas of n 64-character path fields lying stride bytes apart (0
  // where no area has one). Each field's first slot is looked up and its
  // directory asked for before any is compared, so the table's lines come
  // in together rather than one after another; `hashes` is work space.
  void AreasOf(const char* first, std::size_t n, std::size_t stride,
               std::vector<std::uint64_t>& hashes, std::int16_t* areas) const {
    if (slots_.empty()) {
      std::fill_n(areas, n, std::int16_t{0});
      return;
    }
    hashes.resize(n);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t hash = Hash(first + i * stride);
      hashes[i] = hash;
      const std::uint64_t slot = slots_[hash & mask];
      if (slot != kEmpty) __builtin_prefetch(fields_[FieldOf(slot)].bytes);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t slot = slots_[Find(first + i * stride, hashes[i])];
      areas[i] = slot == kEmpty ? 0 : areas_[FieldOf(slot)];
    }
  }

 private:
  // A field on a cache line of its own, so a comparison touches one line.
  struct alignas(64) Field {
    char bytes[kWidth];
  };
  static std::uint64_t Word(const char* p, int k) {
    std::uint64_t w;
    std::memcpy(&w, p + 8 * k, 8);
    return w;
  }
  // The first 32 bytes, each word multiplied by a constant of its own (the
  // four products are independent, so they cost about one multiplication):
  // the directories differ in a few bytes only (C:\FILES\A0001\,
  // C:\FILES\A0002\). The low bits pick the slot, the high half is the tag.
  static std::uint64_t Hash(const char* field) {
    const std::uint64_t h =
        Word(field, 0) * 0x9E3779B97F4A7C15ull ^ Word(field, 1) * 0xC2B2AE3D27D4EB4Full ^
        Word(field, 2) * 0x165667B19E3779F9ull ^ Word(field, 3) * 0xFF51AFD7ED558CCDull;
    return (h ^ (h >> 32)) * 0x94D049BB133111EBull;
  }
  // A slot: the field's number in the low half, the hash's tag in the high
  // half, compared before the field is, so a slot of another directory
  // costs no look at its field.
  static constexpr std::uint64_t kEmpty = UINT64_MAX;
  static std::uint64_t SlotFor(std::size_t field, std::uint64_t hash) {
    return static_cast<std::uint32_t>(field) | TagOf(hash);
  }
  static std::uint64_t TagOf(std::uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }
  static std::size_t FieldOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
  // The slot holding the field, or the empty slot where it would go.
  std::size_t Find(const char* field, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = TagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = slots_[i];
      if (slot == kEmpty ||
          (TagOf(slot) == tag && std::memcmp(fields_[FieldOf(slot)].bytes, field, kWidth) == 0))
        return i;
    }
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), kEmpty);
    for (std::size_t e = 0; e < fields_.size(); ++e) {
      const std::uint64_t hash = Hash(fields_[e].bytes);
      slots_[Find(fields_[e].bytes, hash)] = SlotFor(e, hash);
    }
  }
  std::vector<Field> fields_;
  std::vector<std::int16_t> areas_;   // the area of each field
  std::vector<std::uint64_t> slots_;  // see SlotFor
};

// The area table read once: every area record, and each files directory
// (as CurrentArea holds it, trailing blanks removed) with its lowest area.
struct AreaTable {
  std::vector<AreaRecord> records;
  PathTable lowestAreaOfPath;
};

// Every area but the last lies whole in the file and is read in one piece;
// the last, which may be cut short, is read on its own into the record
// before it, so that what the file lacks keeps that record's bytes, as
// reading the areas one after another into one buffer leaves them.
FileError ReadAreaTable(const Database& db, AreaTable& table) {
  AreaRecord area;
  std::string whole;
  if (db.areaCount > 1)
    if (int err = db.areaFile.ReadRecords(1, db.areaCount - 1, whole))
      return db.areaFile.ErrorOf(err);
  for (int a = 1; a <= db.areaCount; ++a) {
    if (a < db.areaCount)
      std::memcpy(area.bytes.data(), whole.data() + static_cast<std::size_t>(a - 1) * kAreaLength,
                  kAreaLength);
    else if (FileError e = ReadArea(db, a, area))
      return e;
    table.records.push_back(area);
    std::string path = TrimRight(PadRight(area.Text(AreaField::filesPath), kAreaTextLength));
    table.lowestAreaOfPath.Add(path, static_cast<std::int16_t>(a));
  }
  return {};
}

// The buffers as the record-by-record job leaves them: the last master
// record read, the last entry written, the last area examined for it.
void NoteLastRecords(ReindexOutcome& outcome, const AreaTable& table, const char* lastMaster,
                     const std::uint8_t* lastEntryBytes) {
  MasterRecord last;
  IndexRecord lastEntry;
  DecodeMaster(reinterpret_cast<const std::uint8_t*>(lastMaster), last);
  DecodeIndex(lastEntryBytes, lastEntry);
  outcome.lastMaster = last;
  outcome.lastEntry = lastEntry;
  if (table.records.empty()) return;
  std::size_t examined = lastEntry.area > 0 ? lastEntry.area : table.records.size();
  outcome.lastArea = table.records[examined - 1];
}

// Writes one index entry per master record into the replacement file:
// the area of the record's path, its name, its number.
class EntryWriter {
 public:
  EntryWriter(const AreaTable& table, ReplacementFile& out, Progress& progress, int areaCount,
              std::int32_t count)
      : table_(table), out_(out), progress_(progress), areaCount_(areaCount), count_(count) {}

  void Write(std::string_view records, std::int32_t first) {
    const std::size_t n = records.size() / kMasterLength;
    entries_.resize(n * kIndexLength);
    areas_.resize(n);
    table_.lowestAreaOfPath.AreasOf(records.data() + kMasterPathOffset, n, kMasterLength, hashes_,
                                    areas_.data());
    std::uint8_t* e = reinterpret_cast<std::uint8_t*>(entries_.data());
    for (std::size_t i = 0; i < n; ++i, e += kIndexLength) {
      const char* m = records.data() + i * kMasterLength;
      const std::int32_t k = first + static_cast<std::int32_t>(i);
      const std::int16_t area = areas_[i];
      PutInt16(e, area);
      std::memcpy(e + kIndexNameOffset, m + kMasterNameOffset, kNameLength);
      PutInt32(e + kIndexMasterOffset, k);
      // One step for the record and one for every area examined for it.
      steps_ += 1 + (area > 0 ? area : areaCount_);
      if (k % kProgressStride == 0 || k == count_) {
        progress_.Advance(steps_, count_ - k);
        steps_ = 0;
      }
    }
    out_.buffer().append(entries_);
    out_.FlushIfFull();
    if (n > 0) {
      std::memcpy(lastEntry_, entries_.data() + (n - 1) * kIndexLength, kIndexLength);
      std::memcpy(lastMaster_, records.data() + (n - 1) * kMasterLength, kMasterLength);
    }
  }
  const std::uint8_t* lastEntry() const { return lastEntry_; }
  const char* lastMaster() const { return lastMaster_; }

 private:
  const AreaTable& table_;
  ReplacementFile& out_;
  Progress& progress_;
  const int areaCount_;
  const std::int32_t count_;
  std::int64_t steps_ = 0;
  std::string entries_;                // the entries of one block
  std::vector<std::int16_t> areas_;    // the areas of its records
  std::vector<std::uint64_t> hashes_;  // work space of the area look-up
  std::uint8_t lastEntry_[kIndexLength] = {};
  char lastMaster_[kMasterLength] = {};
};

// Hands the master records 1..masterCount to the writer, block by block in
// record order.
using MasterFeed = std::function<FileError(EntryWriter& writer)>;

ReindexOutcome WriteIndexFrom(Database& db, const MasterFeed& feed, Progress& progress) {
  ReindexOutcome outcome;
  outcome.ran = true;
  const std::int32_t count = db.masterCount;
  AreaTable table;
  if ((outcome.error = ReadAreaTable(db, table))) return outcome;

  // The new index is streamed into its replacement file a mebibyte at a time.
  ReplacementFile out;
  if (int err = out.Open(db.indexFile.hostPath())) {
    db.indexFile.Close();
    outcome.error = {kIndexFileName, err};
    return outcome;
  }
  EntryWriter writer(table, out, progress, db.areaCount, count);
  if ((outcome.error = feed(writer))) return outcome;
  if ((outcome.error = CommitIndexFile(db, out))) return outcome;
  db.indexCount = count;
  outcome.entriesWritten = count;
  if (count > 0) NoteLastRecords(outcome, table, writer.lastMaster(), writer.lastEntry());
  progress.End(JobStage::indexing);
  return outcome;
}

}  // namespace

// The master file read a block at a time into one buffer used again for
// every block; records past the end of a short file read as zeros.
ReindexOutcome RebuildIndex(Database& db, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  return WriteIndexFrom(
      db,
      [&db](EntryWriter& writer) {
        return ForEachRecordBlock(db.masterFile, 1, db.masterCount,
                                  [&writer](std::int64_t first, std::string_view records) {
                                    writer.Write(records, static_cast<std::int32_t>(first));
                                  });
      },
      progress);
}

// The records in memory handed over in blocks of the same size, so the
// entries of one block stay small.
ReindexOutcome RebuildIndexFrom(Database& db, std::string_view masterBytes, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  return WriteIndexFrom(
      db,
      [masterBytes](EntryWriter& writer) {
        ForEachRecordBlockOf(masterBytes, kMasterLength,
                             [&writer](std::int64_t first, std::string_view records) {
                               writer.Write(records, static_cast<std::int32_t>(first));
                             });
        return FileError{};
      },
      progress);
}
