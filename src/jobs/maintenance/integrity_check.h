// The integrity check of the master database: what a crash, an interrupted
// compaction or a faulty run can leave in the data files, found by reading
// them, and the one mend that needs no person to decide (the second copies
// of records present twice). Reading never writes; nothing here shows
// anything or ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "store/areas.h"
#include "store/data_file.h"
#include "store/database.h"
#include "store/records.h"

enum class FindingKind {
  partialRecord,       // a data file whose length is not a whole number of records
  entryPastEnd,        // an index entry pointing outside CORVDATA.BBS
  entryAtDeleted,      // an index entry in use pointing at a deleted record
  entryNameDiffers,    // an index entry whose name is not its record's
  recordTwice,         // a record in use that is a second copy of another
  recordNotIndexed,    // a record in use that no index entry points at
  fileMissing,         // an on-line record whose file is not in its path
  sizeDiffers,         // an on-line record whose size is not its file's
  filesNotInDatabase,  // files in an area's directory that the index does not know
  temporariesLeft,     // temporary files a killed run left in a directory
  nameInSeveralAreas,  // one name in the index entries of several areas
  blockNotOwn,         // a record whose block is damaged or another record's
  longNameBroken,      // a record whose block refers to no name of the names file
};

struct Finding {
  FindingKind kind = FindingKind::partialRecord;
  std::string fileName;         // partialRecord: the data file
  std::int64_t length = 0;      // partialRecord: its length in bytes
  int recordLength = 0;         // partialRecord: the length of its records
  std::int32_t entry = 0;       // the index position (entry findings)
  std::int32_t record = 0;      // the master record
  std::int32_t keptRecord = 0;  // recordTwice: the copy that stays
  std::string name;             // the entry's or record's name, trailing blanks removed
  std::string recordName;       // entryNameDiffers: the record's name
  std::string path;       // fileMissing: the record's path; filesNotInDatabase, temporariesLeft:
                          // the directory
  std::int16_t area = 0;  // filesNotInDatabase
  std::string areaDescription;
  std::int32_t count = 0;  // filesNotInDatabase, temporariesLeft: how many files
  // sizeDiffers: the size the record holds and the file's size.
  std::int32_t recordSize = 0, fileSize = 0;
  std::vector<std::int16_t> areas;  // nameInSeveralAreas: the areas, in order
};

// True for damage; false for the per-area count of files not yet added,
// which an upload directory has every day, for temporary files a killed
// run left (the next run of the job that left them removes them), and for
// names in several areas (each area's own file, as a BBS may keep them).
bool IsProblem(const Finding& finding);

// The database as the check reads it: CORVDATA.BBS and CORVDATA.IDX open
// for reading (each pass reads them a block at a time, so a database of
// any size is checked in bounded memory), the length of DESCFILE.BBS, and
// the area records of FILECFG.PRO. A file that does not exist reads as
// empty (the full-screen program creates it); the check creates none.
struct DatabaseImage {
  RecordFile master;
  RecordFile index;
  std::int64_t masterLength = 0;
  std::int64_t indexLength = 0;
  std::int64_t descriptionLength = 0;
  std::string areaFileName;  // as the configuration names it
  std::int64_t areaFileLength = 0;
  std::vector<AreaRecord> areas;
  // The first read that failed during a pass (the findings are then
  // incomplete).
  mutable FileError readError;

  std::int64_t MasterRecords() const { return masterLength / kMasterLength; }
  std::int64_t IndexEntries() const { return indexLength / kIndexLength; }
};

FileError ReadDatabaseImage(const DosSystem& dos, const std::string& areaFilePath,
                            DatabaseImage& image);

// Each finding as it is found, in the order the functions below give them.
using FindingSink = std::function<void(const Finding&)>;

// What the data files show by themselves, in this order: file lengths,
// index entries (in index order), records twice, records not indexed (a
// second copy is reported once, as a copy), then the names that index
// entries of several areas hold (in name order). Of records present twice (equal
// in all 134 bytes, both in use) the copy that stays is the lowest-numbered
// one that an index entry of its name points at, else the lowest-numbered;
// after an interrupted compaction that is the record the old index shows.
void ExamineRecords(const DatabaseImage& image, const FindingSink& sink);

// What the file system shows: on-line records whose file is missing from
// its path (in record order), then per area the number of files in its
// directory that the index does not know (areas with none are left out).
// Each directory is listed once.
void ExamineFiles(DosSystem& dos, const DatabaseImage& image, const FindingSink& sink);

// The on-line records whose file is in its path with another size than the
// record holds (an upload added while it was still arriving), in record
// order.
void ExamineSizes(DosSystem& dos, const DatabaseImage& image, const FindingSink& sink);

// The same findings gathered, for a caller that keeps them all.
std::vector<Finding> ExamineRecords(const DatabaseImage& image);
std::vector<Finding> ExamineFiles(DosSystem& dos, const DatabaseImage& image);

// True for the findings that re-creating the index mends.
bool IsMendedByNewIndex(const Finding& finding);

// Marks every second copy among the findings deleted, as the master file
// editor deletes a record (its name becomes the deleted mark), with one
// write of its master record and nothing else. A record is marked only
// when it still equals its kept copy. The record numbers marked are
// returned in order; masterCount is trimmed afterwards.
struct RemovalOutcome {
  FileError error;
  std::vector<std::int32_t> removed;
};
RemovalOutcome RemoveSecondCopies(Database& db, const std::vector<Finding>& findings);

// Gives every record of a sizeDiffers finding its file's size, with one
// write of its master record; a record is written only when it still holds
// the size the finding saw. The record numbers written are returned in order.
RemovalOutcome StoreFileSizes(Database& db, const std::vector<Finding>& findings);
