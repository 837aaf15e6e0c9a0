#include "jobs/reindex.h"

#include <algorithm>
#include <cstring>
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
  static constexpr std::size_t kWidth = 64;
  // Keeps the first area given for a directory (trailing blanks removed);
  // one longer than the field can never match.
  void Add(std::string_view directory, std::int16_t area) {
    if (directory.size() > kWidth) return;
    Field field;
    std::memset(field.bytes, ' ', kWidth);
    std::memcpy(field.bytes, directory.data(), directory.size());
    if (4 * (entries_.size() + 1) > 3 * slots_.size()) Grow();
    std::size_t i = Find(field.bytes);
    if (slots_[i] >= 0) return;
    slots_[i] = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({field, area});
  }
  // The area of a 64-character path field, 0 when no area has it.
  std::int16_t AreaOf(const char* field) const {
    if (slots_.empty()) return 0;
    const std::int32_t slot = slots_[Find(field)];
    return slot < 0 ? 0 : entries_[static_cast<std::size_t>(slot)].area;
  }

 private:
  struct Field {
    char bytes[kWidth];
  };
  struct Entry {
    Field field;
    std::int16_t area;
  };
  static std::uint64_t Word(const char* p, int k) {
    std::uint64_t w;
    std::memcpy(&w, p + 8 * k, 8);
    return w;
  }
  // The first 32 bytes mixed so that every bit reaches the low bits: the
  // directories differ in a few bytes only (C:\FILES\A0001\, C:\FILES\A0002\).
  static std::uint64_t Hash(const char* field) {
    std::uint64_t h = Word(field, 0) * 0x9E3779B97F4A7C15ull ^ Word(field, 1);
    h = h * 0xC2B2AE3D27D4EB4Full ^ Word(field, 2) ^ Word(field, 3) << 1;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
  }
  // The slot holding the field, or the empty slot where it would go.
  std::size_t Find(const char* field) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(field) & mask;; i = (i + 1) & mask) {
      const std::int32_t slot = slots_[i];
      if (slot < 0 ||
          std::memcmp(entries_[static_cast<std::size_t>(slot)].field.bytes, field, kWidth) == 0)
        return i;
    }
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), -1);
    for (std::size_t e = 0; e < entries_.size(); ++e)
      slots_[Find(entries_[e].field.bytes)] = static_cast<std::int32_t>(e);
  }
  std::vector<Entry> entries_;
  std::vector<std::int32_t> slots_;  // entry numbers, -1 for none
};

// The area table read once: every area record, and each files directory
// (as CurrentArea holds it, trailing blanks removed) with its lowest area.
struct AreaTable {
  std::vector<AreaRecord> records;
  PathTable lowestAreaOfPath;
};

FileError ReadAreaTable(const Database& db, AreaTable& table) {
  AreaRecord area;
  for (int a = 1; a <= db.areaCount; ++a) {
    if (FileError e = ReadArea(db, a, area)) return e;
    table.records.push_back(area);
    std::string path = TrimRight(PadRight(area.Text(AreaField::filesPath), 64));
    table.lowestAreaOfPath.Add(path, static_cast<std::int16_t>(a));
  }
  return {};
}

std::int16_t AreaOfPath(const AreaTable& table, const char* pathField) {
  return table.lowestAreaOfPath.AreaOf(pathField);
}

// The buffers as the record-by-record job leaves them: the last master
// record read, the last entry written, the last area examined for it.
void NoteLastRecords(ReindexOutcome& outcome, const AreaTable& table, std::string_view lastMaster,
                     const std::uint8_t* lastEntryBytes) {
  MasterRecord last;
  IndexRecord lastEntry;
  DecodeMaster(reinterpret_cast<const std::uint8_t*>(lastMaster.data()), last);
  DecodeIndex(lastEntryBytes, lastEntry);
  outcome.lastMaster = last;
  outcome.lastEntry = lastEntry;
  if (table.records.empty()) return;
  std::size_t examined = lastEntry.area > 0 ? lastEntry.area : table.records.size();
  outcome.lastArea = table.records[examined - 1];
}

ReindexOutcome WriteIndexFrom(Database& db, std::string_view masterBytes, Progress& progress) {
  ReindexOutcome outcome;
  outcome.ran = true;
  const std::int32_t count = db.masterCount;
  AreaTable table;
  if ((outcome.error = ReadAreaTable(db, table))) return outcome;

  // The new index is streamed into its replacement file a mebibyte at a time.
  const std::string indexPath = db.indexFile.hostPath();
  ReplacementFile out;
  if (int err = out.Open(indexPath)) {
    db.indexFile.Close();
    outcome.error = {kIndexFileName, err};
    return outcome;
  }
  std::uint8_t e[kIndexLength] = {};
  std::int64_t steps = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    const char* m = masterBytes.data() + static_cast<std::size_t>(k - 1) * kMasterLength;
    // The entry: the area of the record's path, its name, its number.
    const std::int16_t area = AreaOfPath(table, m + kMasterPathOffset);
    PutInt16(e, area);
    std::memcpy(e + kIndexNameOffset, m + kMasterNameOffset, 12);
    PutInt32(e + kIndexMasterOffset, k);
    out.buffer().append(reinterpret_cast<const char*>(e), kIndexLength);
    out.FlushIfFull();
    // One step for the record and one for every area examined for it.
    steps += 1 + (area > 0 ? area : db.areaCount);
    if (k % kProgressStride == 0 || k == count) {
      progress.Advance(steps, count - k);
      steps = 0;
    }
  }

  if ((outcome.error = CommitIndexFile(db, out))) return outcome;
  db.indexCount = count;
  outcome.entriesWritten = count;
  if (count > 0)
    NoteLastRecords(outcome, table,
                    masterBytes.substr(static_cast<std::size_t>(count - 1) * kMasterLength), e);
  progress.End(JobStage::indexing);
  return outcome;
}

}  // namespace

ReindexOutcome RebuildIndex(Database& db, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  MappedBytes masterBytes;
  if (FileError e = MapRecordBlock(db.masterFile, db.masterCount, masterBytes)) {
    ReindexOutcome failed;
    failed.ran = true;
    failed.error = e;
    return failed;
  }
  return WriteIndexFrom(db, masterBytes.view(), progress);
}

ReindexOutcome RebuildIndexFrom(Database& db, std::string_view masterBytes, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  return WriteIndexFrom(db, masterBytes, progress);
}
