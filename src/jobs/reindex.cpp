#include "jobs/reindex.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

namespace {

// Records between two progress reports.
constexpr std::int32_t kProgressStride = 4096;

struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view path) const {
    return std::hash<std::string_view>{}(path);
  }
};

// The area table read once: every area record, and each files directory
// (as CurrentArea holds it, trailing blanks removed) with its lowest area.
struct AreaTable {
  std::vector<AreaRecord> records;
  std::unordered_map<std::string, std::int16_t, PathHash, std::equal_to<>> lowestAreaOfPath;
};

FileError ReadAreaTable(const Database& db, AreaTable& table) {
  AreaRecord area;
  for (int a = 1; a <= db.areaCount; ++a) {
    if (FileError e = ReadArea(db, a, area)) return e;
    table.records.push_back(area);
    std::string path = TrimRight(PadRight(area.Text(AreaField::filesPath), 64));
    table.lowestAreaOfPath.try_emplace(path, static_cast<std::int16_t>(a));
  }
  return {};
}

std::int16_t AreaOfPath(const AreaTable& table, std::string_view path) {
  path = path.substr(0, path.find_last_not_of(' ') + 1);
  auto found = table.lowestAreaOfPath.find(path);
  return found == table.lowestAreaOfPath.end() ? 0 : found->second;
}

// The buffers as the record-by-record job leaves them: the last master
// record read, the last entry written, the last area examined for it.
void NoteLastRecords(ReindexOutcome& outcome, const AreaTable& table,
                     const std::string& masterBytes, const std::string& indexBytes,
                     std::int32_t count) {
  MasterRecord last;
  IndexRecord lastEntry;
  DecodeMaster(reinterpret_cast<const std::uint8_t*>(masterBytes.data()) +
                   static_cast<std::size_t>(count - 1) * kMasterLength,
               last);
  DecodeIndex(reinterpret_cast<const std::uint8_t*>(indexBytes.data()) +
                  static_cast<std::size_t>(count - 1) * kIndexLength,
              lastEntry);
  outcome.lastMaster = last;
  outcome.lastEntry = lastEntry;
  if (table.records.empty()) return;
  std::size_t examined = lastEntry.area > 0 ? lastEntry.area : table.records.size();
  outcome.lastArea = table.records[examined - 1];
}

ReindexOutcome WriteIndexFrom(Database& db, const std::string& masterBytes, Progress& progress) {
  ReindexOutcome outcome;
  outcome.ran = true;
  const std::int32_t count = db.masterCount;
  AreaTable table;
  if ((outcome.error = ReadAreaTable(db, table))) return outcome;

  std::string indexBytes(static_cast<std::size_t>(count) * kIndexLength, '\0');
  std::int64_t steps = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    const char* m = masterBytes.data() + static_cast<std::size_t>(k - 1) * kMasterLength;
    auto* e = reinterpret_cast<std::uint8_t*>(indexBytes.data()) +
              static_cast<std::size_t>(k - 1) * kIndexLength;
    // The entry: the area of the record's path, its name, its number.
    const std::int16_t area = AreaOfPath(table, std::string_view(m + kMasterPathOffset, 64));
    PutInt16(e, area);
    std::memcpy(e + kIndexNameOffset, m + kMasterNameOffset, 12);
    PutInt32(e + kIndexMasterOffset, k);
    // One step for the record and one for every area examined for it.
    steps += 1 + (area > 0 ? area : db.areaCount);
    if (k % kProgressStride == 0 || k == count) {
      progress.Advance(steps, count - k);
      steps = 0;
    }
  }

  db.indexFile.Close();
  if ((outcome.error = ReplaceIndexFile(db, indexBytes))) return outcome;
  db.indexCount = count;
  outcome.entriesWritten = count;
  if (count > 0) NoteLastRecords(outcome, table, masterBytes, indexBytes, count);
  progress.End(JobStage::indexing);
  return outcome;
}

}  // namespace

ReindexOutcome RebuildIndex(Database& db, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  std::string masterBytes;
  if (FileError e = ReadRecordBlock(db.masterFile, db.masterCount, masterBytes)) {
    ReindexOutcome failed;
    failed.ran = true;
    failed.error = e;
    return failed;
  }
  return WriteIndexFrom(db, masterBytes, progress);
}

ReindexOutcome RebuildIndexFrom(Database& db, const std::string& masterBytes, Progress& progress) {
  if (!db.masterFile.PathExists()) return {};
  progress.Begin(JobStage::indexing, db.masterCount);
  return WriteIndexFrom(db, masterBytes, progress);
}
