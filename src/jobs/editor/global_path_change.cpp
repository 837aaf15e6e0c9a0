/*
 * Finds the master records that carry a given path by going through the index, and either counts
 * them or gives them another path. Both jobs first load the index and the master file into memory
 * and then resolve entries 1 to indexCount to their records, so comparing needs no further disk
 * reads. The change edits the copy in memory, writes each altered record back at once and syncs
 * the database after the last entry.
 */
#include "jobs/editor/global_path_change.h"

#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace {

// The index and the master file read whole, once.
struct IndexedMasters {
  std::string index, master;
  std::int64_t masterRecords = 0;
};

FileError ReadIndexedMasters(const Database& db, IndexedMasters& read) {
  if (int err = db.indexFile.ReadRecords(1, db.indexCount, read.index))
    return db.indexFile.ErrorOf(err);
  read.masterRecords = db.masterFile.RoundedCount();
  if (int err = db.masterFile.ReadRecords(1, read.masterRecords, read.master))
    return db.masterFile.ErrorOf(err);
  return {};
}

// The number of index entry i's master record, and a pointer to its bytes
// (nullptr past the end of the master file: an empty path, never a match).
char* MasterOfEntry(IndexedMasters& read, std::int32_t i) {
  IndexRecord entry;
  DecodeIndex(reinterpret_cast<const std::uint8_t*>(read.index.data()) + (i - 1) * kIndexLength,
              entry);
  const std::int32_t m = RecordNumberOf(entry);
  // Record numbers count from 1, so record 3 starts two record lengths into the buffer; a number
  // outside 1..masterRecords would point outside it.
  if (m < 1 || m > read.masterRecords) return nullptr;
  return read.master.data() + static_cast<std::size_t>(m - 1) * kMasterLength;
}

std::string_view PathOf(const char* bytes) {
  return {bytes + kMasterPathOffset, kPathLength};
}

}  // namespace

PathCount CountRecordsOfPath(const Database& db, const std::string& path) {
  PathCount count;
  if (!db.indexFile.IsOpen() || !db.masterFile.IsOpen()) return count;
  IndexedMasters read;
  if ((count.error = ReadIndexedMasters(db, read))) return count;
  const std::string wanted = TrimRight(path);
  for (std::int32_t i = 1; i <= db.indexCount; ++i) {
    const char* bytes = MasterOfEntry(read, i);
    if (bytes == nullptr || TrimRight(PathOf(bytes)) != wanted) continue;
    // Deleted records are left out of the count, while ChangeGlobalPath rewrites them too, so its
    // recordsChanged can be the larger figure.
    if (!IsDeletedName(std::string_view(bytes + kMasterNameOffset, 12))) ++count.records;
  }
  return count;
}

GlobalChangeOutcome ChangeGlobalPath(Database& db, const std::string& oldPath,
                                     const std::string& newPath, Progress& progress) {
  GlobalChangeOutcome outcome;
  const std::string padded = PadRight(newPath, kPathLength);
  const std::string old = TrimRight(oldPath);
  progress.Begin(JobStage::changingPaths, db.indexCount);

  IndexedMasters read;
  if (FileError error = ReadIndexedMasters(db, read)) return {error, 0};
  for (std::int32_t i = 1; i <= db.indexCount; ++i) {
    char* bytes = MasterOfEntry(read, i);
    progress.Advance(1, i);
    if (bytes == nullptr) continue;
    std::string_view path = PathOf(bytes);
    // The second test spares the write when the record already holds the new 64 bytes, as it can
    // when both paths differ only in trailing blanks.
    if (TrimRight(path) != old || path == padded) continue;
    std::memcpy(bytes + kMasterPathOffset, padded.data(), kPathLength);
    // Recovers the record number from the pointer: an offset of two record lengths gives 2 + 1 =
    // 3.
    const auto m = static_cast<std::int32_t>((bytes - read.master.data()) / kMasterLength + 1);
    if (int err = db.masterFile.Write(m, reinterpret_cast<const std::uint8_t*>(bytes))) {
      outcome.error = db.masterFile.ErrorOf(err);
      return outcome;
    }
    ++outcome.recordsChanged;
  }
  progress.End(JobStage::changingPaths);
  outcome.error = SyncDatabase(db);
  return outcome;
}
