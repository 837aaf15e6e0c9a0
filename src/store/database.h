// The master database as one value: the area file FILECFG.PRO and the three
// files CORVDATA.BBS, DESCFILE.BBS and CORVDATA.IDX, held open for one
// start-up cycle, with their record counts.
//
// Every operation returns a FileError (no error when it worked); nothing here
// shows a window or ends the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "store/areas.h"
#include "store/data_file.h"
#include "store/records.h"

inline constexpr const char* kMasterFileName = "CORVDATA.BBS";
inline constexpr const char* kDescriptionFileName = "DESCFILE.BBS";
inline constexpr const char* kIndexFileName = "CORVDATA.IDX";

struct Database {
  RecordFile areaFile;
  RecordFile masterFile;
  RecordFile descriptionFile;
  RecordFile indexFile;
  std::int32_t masterCount = 0;
  std::int32_t indexCount = 0;
  std::int16_t areaCount = 0;
  // Set before opening by a job that only reads: the files are opened for
  // reading only.
  bool readOnly = false;
};

// Opens the area file (a DOS path) and sets areaCount.
FileError OpenAreaFile(Database& db, const DosSystem& dos, const std::string& areaFilePath);
// Opens the three master files in the current directory (creating missing
// ones) and sets masterCount and indexCount; masterCount is trimmed of the
// deleted records at the end of the file, reading from the end only (the
// last record read is left in lastRead).
FileError OpenMasterFiles(Database& db, const DosSystem& dos, MasterRecord& lastRead);
void CloseMasterFiles(Database& db);
void CloseAreaFile(Database& db);
// Closes all four files.
void CloseDatabase(Database& db);

FileError ReadMaster(const Database& db, std::int32_t n, MasterRecord& record);
FileError WriteMaster(Database& db, std::int32_t n, const MasterRecord& record);
FileError ReadDescription(const Database& db, std::int32_t n, DescriptionRecord& record);
FileError WriteDescription(Database& db, std::int32_t n, const DescriptionRecord& record);
FileError ReadIndex(const Database& db, std::int32_t k, IndexRecord& record);
FileError WriteIndex(Database& db, std::int32_t k, const IndexRecord& record);
FileError ReadArea(const Database& db, int n, AreaRecord& record);
FileError WriteArea(Database& db, int n, const AreaRecord& record);

// How a whole-file mapping treats a file removed since it was opened.
enum class MissingFile { isError, holdsNoRecords };

// The first count records of an open data file mapped whole, by its path
// (see MappedBytes), as count x recordLength bytes: no copy and no fresh
// memory; bytes past the end of the file are zero, as a record read gives
// them. A negative count maps every record the file holds, the last one
// zero-padded to its full length. Populate for a job that reads every record.
FileError MapRecordBlock(const RecordFile& file, std::int64_t count, MappedBytes& bytes,
                         MissingFile missing = MissingFile::isError, bool populate = true);

// A block of whole records, the first of them numbered first.
using RecordBlockVisitor = std::function<void(std::int64_t first, std::string_view records)>;

// The way every job reads a data file a block at a time: records from..to
// of an open data file handed to visit in blocks of about a quarter mebibyte
// of whole records (RecordsPerBlock), read into one buffer used again for
// every block, so a file of any size is read in bounded memory; records
// past the end of a short file read as zeros, as a record read gives them.
FileError ForEachRecordBlock(const RecordFile& file, std::int64_t from, std::int64_t to,
                             const RecordBlockVisitor& visit);

// The same, one record at a time: record n and its bytes.
using RecordVisitor = std::function<void(std::int64_t n, std::string_view record)>;
FileError ForEachRecord(const RecordFile& file, std::int64_t from, std::int64_t to,
                        const RecordVisitor& visit);

// Every record in use of the master file whose block knows its file's
// SHA-256 (deleted records and records without one passed over): record n,
// decoded, and its digest. The walk of the passes over the files' contents.
using HashedRecordVisitor = std::function<void(std::int32_t n, const MasterRecord& record,
                                               const std::array<std::uint8_t, 32>& sha256)>;
FileError ForEachHashedRecord(const Database& db, const HashedRecordVisitor& visit);

// Records already in memory handed to visit in the same blocks.
void ForEachRecordBlockOf(std::string_view records, int recordLength,
                          const RecordBlockVisitor& visit);

// The whole records of one block of a file of records of a length.
std::int64_t RecordsPerBlock(int recordLength);

// Puts a new CORVDATA.IDX that the caller wrote into `file` (opened on the
// index's path: a temporary file beside it) in place of the old one by a
// rename, so an interruption leaves the old index whole, and reopens the
// index, the new one or, on failure, the old one, which stays untouched;
// indexCount is left to the caller.
FileError CommitIndexFile(Database& db, ReplacementFile& file);
// Makes every record written in place durable (fdatasync of each data file
// written since its last sync), for a job about to report them done.
FileError SyncDatabase(Database& db);

// True when master record n lies in CORVDATA.BBS or just past its end, the
// only numbers the program writes. A damaged index entry may name any
// number: writing its record there would leave the master and description
// files gigabytes long, so such an entry names no record to write.
bool IsMasterNumberInFile(const Database& db, std::int32_t n);

// Scans master records from masterCount down and stops at the first one in
// use; its number becomes masterCount (0 when all are deleted). The last
// record read is left in record.
FileError TrimMasterCount(Database& db, MasterRecord& record);
