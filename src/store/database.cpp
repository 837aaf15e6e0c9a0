/*
 * Connects the typed records of the database to their numbered places in the data files. Opening a
 * file also sets its count, and the master count is then trimmed of deleted records at its end.
 * Single records pass through a stack buffer and a decode or encode function, while whole-file
 * passes either map the file or walk it in blocks, with the record and hash walks built on the
 * block walk. Replacing the index first syncs the data files, then swaps the index file and
 * reopens it.
 */
#include "store/database.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "fsys/fsys.h"

namespace {

FileError OpenFile(RecordFile& file, const Database& db, const DosSystem& dos,
                   const std::string& name, int length) {
  return file.ErrorOf(file.Open(HostPathOf(dos, name), name, length, db.readOnly));
}

// Caps the count at the largest 32-bit value, so a huge file cannot turn into a negative count.
std::int32_t CountOf(const RecordFile& file) {
  std::int64_t n = file.RoundedCount();
  return static_cast<std::int32_t>(n > 2147483647 ? 2147483647 : n);
}

// Decodes only after a successful read, so a failed one leaves record as it was. The file's record
// length must not exceed kDescriptionLength, the size of the buffer.
template <typename Record, typename Decode>
FileError ReadInto(const RecordFile& file, std::int32_t n, Record& record, Decode decode) {
  std::uint8_t buffer[kDescriptionLength];
  int err = file.Read(n, buffer);
  if (err == 0) decode(buffer, record);
  return file.ErrorOf(err);
}

template <typename Record, typename Encode>
FileError WriteFrom(RecordFile& file, std::int32_t n, const Record& record, Encode encode) {
  // The buffer starts uninitialised, so encode has to fill the file's whole record length; any
  // byte it skipped would reach the disk as garbage.
  std::uint8_t buffer[kDescriptionLength];
  encode(record, buffer);
  return file.ErrorOf(file.Write(n, buffer));
}

}  // namespace

FileError OpenAreaFile(Database& db, const DosSystem& dos, const std::string& areaFilePath) {
  if (FileError e = OpenFile(db.areaFile, db, dos, areaFilePath, kAreaLength)) return e;
  std::int64_t n = db.areaFile.RoundedCount();
  // areaCount is 16 bits wide: 40000 records would be counted as 32767.
  db.areaCount = static_cast<std::int16_t>(n > 32767 ? 32767 : n);
  return {};
}

// An early return leaves the files opened so far open and the counts unset. Trimming comes last
// because it starts from masterCount and reads through masterFile.
FileError OpenMasterFiles(Database& db, const DosSystem& dos, MasterRecord& lastRead) {
  if (FileError e = OpenFile(db.masterFile, db, dos, kMasterFileName, kMasterLength)) return e;
  if (FileError e = OpenFile(db.descriptionFile, db, dos, kDescriptionFileName, kDescriptionLength))
    return e;
  if (FileError e = OpenFile(db.indexFile, db, dos, kIndexFileName, kIndexLength)) return e;
  db.masterCount = CountOf(db.masterFile);
  db.indexCount = CountOf(db.indexFile);
  return TrimMasterCount(db, lastRead);
}

void CloseMasterFiles(Database& db) {
  db.masterFile.Close();
  db.descriptionFile.Close();
  db.indexFile.Close();
}

void CloseAreaFile(Database& db) {
  db.areaFile.Close();
}

void CloseDatabase(Database& db) {
  CloseMasterFiles(db);
  CloseAreaFile(db);
}

FileError ReadMaster(const Database& db, std::int32_t n, MasterRecord& record) {
  return ReadInto(db.masterFile, n, record, DecodeMaster);
}
FileError WriteMaster(Database& db, std::int32_t n, const MasterRecord& record) {
  return WriteFrom(db.masterFile, n, record, EncodeMaster);
}
FileError ReadDescription(const Database& db, std::int32_t n, DescriptionRecord& record) {
  return ReadInto(db.descriptionFile, n, record, DecodeDescription);
}
FileError WriteDescription(Database& db, std::int32_t n, const DescriptionRecord& record) {
  return WriteFrom(db.descriptionFile, n, record, EncodeDescription);
}
FileError ReadIndex(const Database& db, std::int32_t k, IndexRecord& record) {
  return ReadInto(db.indexFile, k, record, DecodeIndex);
}
FileError WriteIndex(Database& db, std::int32_t k, const IndexRecord& record) {
  return WriteFrom(db.indexFile, k, record, EncodeIndex);
}
FileError ReadArea(const Database& db, int n, AreaRecord& record) {
  return db.areaFile.ErrorOf(db.areaFile.Read(n, record.bytes.data()));
}
FileError WriteArea(Database& db, int n, const AreaRecord& record) {
  return db.areaFile.ErrorOf(db.areaFile.Write(n, record.bytes.data()));
}

FileError MapRecordBlock(const RecordFile& file, std::int64_t count, MappedBytes& bytes,
                         MissingFile missing, bool populate) {
  const std::size_t length = static_cast<std::size_t>(file.recordLength());
  std::size_t size = static_cast<std::size_t>(count < 0 ? 0 : count) * length;
  if (count < 0) {
    struct stat st;
    // Rounds a partial last record up to a full one: 250 bytes of 100-byte records map as 300.
    // RoundedCount would give 2 records here, not 3.
    if (stat(file.hostPath().c_str(), &st) == 0)
      size = (static_cast<std::size_t>(st.st_size) + length - 1) / length * length;
  }
  int err = bytes.Map(file.hostPath(), size, populate);
  // A file that has gone becomes an empty view without an error, if the caller asked for that.
  if (err == ENOENT && missing == MissingFile::holdsNoRecords) {
    bytes.Unmap();
    return {};
  }
  if (err != 0) bytes.Unmap();
  return file.ErrorOf(err);
}

std::int64_t RecordsPerBlock(int recordLength) {
  // At least one record, or the block walks would never advance. For 100-byte records it gives
  // 2621, a block of 262100 bytes.
  return std::max<std::int64_t>(1, (256 << 10) / recordLength);
}

FileError ForEachRecordBlock(const RecordFile& file, std::int64_t from, std::int64_t to,
                             const RecordBlockVisitor& visit) {
  const std::int64_t blockRecords = RecordsPerBlock(file.recordLength());
  std::string block;
  // The last block is cut to what remains: records 1 to 3000 of 100 bytes come as 2621 and then
  // 379. With from above to, nothing is read.
  for (std::int64_t first = from; first <= to; first += blockRecords) {
    if (int err = file.ReadRecords(first, std::min(blockRecords, to - first + 1), block))
      return file.ErrorOf(err);
    // The view handed over lasts only for this call, since the next read reuses the buffer.
    visit(first, block);
  }
  return {};
}

FileError ForEachRecord(const RecordFile& file, std::int64_t from, std::int64_t to,
                        const RecordVisitor& visit) {
  const auto length = static_cast<std::size_t>(file.recordLength());
  return ForEachRecordBlock(file, from, to, [&](std::int64_t first, std::string_view block) {
    for (std::size_t i = 0; (i + 1) * length <= block.size(); ++i)
      visit(first + static_cast<std::int64_t>(i), block.substr(i * length, length));
  });
}

FileError ForEachHashedRecord(const Database& db, const HashedRecordVisitor& visit) {
  return ForEachRecord(db.masterFile, 1, db.masterCount,
                       [&](std::int64_t n, std::string_view bytes) {
                         MasterRecord record;
                         DecodeMaster(reinterpret_cast<const std::uint8_t*>(bytes.data()), record);
                         // Tested before the extension is read, so a deleted record is passed over
                         // even if it still holds a digest.
                         if (IsDeletedName(record.name)) return;
                         const std::optional<RecordExtension> block = ReadExtension(record);
                         if (block && block->sha256)
                           visit(static_cast<std::int32_t>(n), record, *block->sha256);
                       });
}

void ForEachRecordBlockOf(std::string_view records, int recordLength,
                          const RecordBlockVisitor& visit) {
  const auto block = static_cast<std::size_t>(RecordsPerBlock(recordLength) * recordLength);
  // With 100-byte records the second block starts at byte 262100, so its first record is 2622.
  for (std::size_t at = 0; at < records.size(); at += block)
    visit(static_cast<std::int64_t>(at / static_cast<std::size_t>(recordLength)) + 1,
          records.substr(at, block));
}

FileError SyncDatabase(Database& db) {
  // Stops at the first failure, leaving the files after it unsynced.
  for (RecordFile* file : {&db.areaFile, &db.masterFile, &db.descriptionFile, &db.indexFile})
    if (int err = file->Sync()) return file->ErrorOf(err);
  return {};
}

// The records the new index points at are on the disk before it.
FileError CommitIndexFile(Database& db, ReplacementFile& file) {
  if (FileError e = SyncDatabase(db)) {
    file.Abort();
    return e;
  }
  // Copied, because hostPath() returns a reference into the object that is closed and reopened
  // below.
  const std::string hostPath = db.indexFile.hostPath();
  // A descriptor kept across the rename would still refer to the old index, so the file is closed
  // and then opened again by path, even when Commit failed.
  db.indexFile.Close();
  const int err = file.Commit();
  FileError reopened =
      db.indexFile.ErrorOf(db.indexFile.Open(hostPath, kIndexFileName, kIndexLength));
  // A failed Commit is reported ahead of any error from reopening.
  if (err != 0) return {kIndexFileName, err};
  return reopened;
}

// With 10 records of which 9 and 10 are deleted, masterCount becomes 8 and record holds number 8.
// A read error leaves masterCount unchanged.
FileError TrimMasterCount(Database& db, MasterRecord& record) {
  std::int32_t n = db.masterCount;
  for (; n >= 1; --n) {
    if (FileError e = ReadMaster(db, n, record)) return e;
    if (!IsDeletedName(record.name)) break;
  }
  db.masterCount = n;
  return {};
}

bool IsMasterNumberInFile(const Database& db, std::int32_t n) {
  // Measured against the file rather than masterCount, which may have been trimmed lower; the
  // extra 1 admits an append.
  return n >= 1 && n <= db.masterFile.RoundedCount() + 1;
}
