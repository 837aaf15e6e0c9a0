/*
 * Replaces one path by another in the master records the index refers to. Index and master file
 * are held in memory for the whole pass; an altered record is patched there and written back
 * singly, and the database is synced once the last entry is done.
 */
#include "jobs/global_change.h"

#include <cstring>
#include <string_view>

#include "platform/text.h"

GlobalChangeOutcome ChangeGlobalPath(Database& db, const std::string& oldPath,
                                     const std::string& newPath, Progress& progress) {
  constexpr std::size_t kPathWidth = 64;
  GlobalChangeOutcome outcome;
  const std::string padded = PadRight(newPath, kPathWidth);
  const std::string old = TrimRight(oldPath);
  progress.Begin(JobStage::changingPaths, db.indexCount);

  // One read of the index and of the master file.
  std::string index, master;
  if (int err = db.indexFile.ReadRecords(1, db.indexCount, index))
    return {db.indexFile.ErrorOf(err), 0};
  const std::int64_t masterRecords = db.masterFile.RoundedCount();
  if (int err = db.masterFile.ReadRecords(1, masterRecords, master))
    return {db.masterFile.ErrorOf(err), 0};
  for (std::int32_t i = 1; i <= db.indexCount; ++i) {
    IndexRecord entry;
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(index.data()) + (i - 1) * kIndexLength,
                entry);
    const std::int32_t m = RecordNumberOf(entry);
    // Counted before the tests below, so entries that are skipped still take their step.
    progress.Advance(1, i);
    if (m > masterRecords) continue;  // past the end: an empty path, never the old one
    char* bytes = master.data() + static_cast<std::size_t>(m - 1) * kMasterLength;
    std::string_view path(bytes + kMasterPathOffset, kPathWidth);
    // The field is trimmed because old has lost its trailing blanks; padded is compared over all
    // 64 characters and stops a rewrite of identical bytes.
    if (TrimRight(path) != old || path == padded) continue;
    std::memcpy(bytes + kMasterPathOffset, padded.data(), kPathWidth);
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
