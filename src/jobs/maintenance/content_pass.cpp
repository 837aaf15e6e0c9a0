/*
 * Goes through the master records and, as the policy asks, stores the SHA-256 and CRC-32 of files
 * that have no digest yet or hashes the others again to compare. The digests sit in an extension
 * block inside the master record, so the record is read, changed and written back. A separate
 * search only reads, and groups hashed records of equal size and digest.
 */
#include "jobs/maintenance/content_pass.h"

#include <map>

#include "fsys/fsys.h"
#include "platform/content_hash.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

// Records written between two syncs of the master file.
constexpr std::int64_t kSyncStride = 256;

std::string FileOf(const MasterRecord& record) {
  return TrimRight(record.path) + TrimRight(record.name);
}

// Judges by the record alone, without touching the disk. The closing backslash matters because
// FileOf joins path and name with nothing between.
bool IsReadable(const MasterRecord& record) {
  const std::string path = TrimRight(record.path);
  return !IsDeletedName(record.name) && record.availability != '-' && !path.empty() &&
         path.back() == '\\';
}

}  // namespace

ContentPassOutcome RunContentPass(Database& db, const DosSystem& dos,
                                  const ContentPassPolicy& policy, Progress& progress,
                                  const std::function<void(const ContentEvent&)>& tell) {
  ContentPassOutcome outcome;
  progress.Begin(JobStage::hashing, db.masterCount);
  std::int64_t unsynced = 0;
  for (std::int32_t n = 1; n <= db.masterCount; ++n) {
    // Asked between records, so none is left half done; the final sync still runs.
    if (progress.StopRequested()) {
      outcome.stopped = true;
      break;
    }
    progress.Advance(1, n);
    MasterRecord record;
    if ((outcome.error = ReadMaster(db, n, record))) break;
    if (!IsReadable(record)) continue;
    RecordExtension block = ReadExtension(record).value_or(RecordExtension{});
    const bool known = block.sha256.has_value();
    // A record with a digest is hashed again only to verify it, one without only when missing
    // digests are wanted.
    if (known ? !policy.verify : !policy.hashMissing) continue;
    const std::optional<ContentHash> hash = HashHostFile(HostPathOf(dos, FileOf(record)));
    if (!hash) {
      ++outcome.unreadable;
      tell({ContentEvent::Kind::unreadable, n, FileOf(record)});
      continue;
    }
    if (known) {
      ++outcome.verified;
      // The CRC-32 is compared only if the record holds one.
      if (hash->sha256 == *block.sha256 && (!block.crc32 || *block.crc32 == hash->crc32)) continue;
      ++outcome.changed;
      tell({ContentEvent::Kind::changed, n, FileOf(record)});
      continue;
    }
    // Only these two fields are set; the rest of the block stays as read.
    block.crc32 = hash->crc32;
    block.sha256 = hash->sha256;
    WriteExtension(record, block);
    if ((outcome.error = WriteMaster(db, n, record))) break;
    ++outcome.hashed;
    tell({ContentEvent::Kind::hashed, n, FileOf(record)});
    if (++unsynced == kSyncStride) {
      if ((outcome.error = SyncDatabase(db))) break;
      unsynced = 0;
    }
  }
  // Covers the writes since the last full 256, and is skipped after an error so that the first
  // error is kept.
  if (!outcome.error) outcome.error = SyncDatabase(db);
  progress.End(JobStage::hashing);
  return outcome;
}

FileError FindContentSets(const Database& db, std::vector<ContentSet>& sets) {
  sets.clear();
  // Key: size and digest; value: the set's place in sets.
  std::map<std::pair<std::int32_t, std::string>, std::size_t> place;
  std::vector<ContentSet> all;
  FileError error = ForEachHashedRecord(
      db, [&](std::int32_t, const MasterRecord& record, const std::array<std::uint8_t, 32>& sha) {
        const std::string digest = HexOf(sha);
        // all.size() is the place a new set will take, so the push must follow at once. Places
        // stay valid as the vector grows, where pointers would not.
        auto [it, isNew] = place.try_emplace({record.size, digest}, all.size());
        if (isNew) all.push_back({digest, record.size, {}});
        all[it->second].files.push_back(FileOf(record));
      });
  for (ContentSet& set : all)
    if (set.files.size() > 1) sets.push_back(std::move(set));
  return error;
}
