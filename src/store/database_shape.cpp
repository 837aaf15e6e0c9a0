#include "store/database_shape.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "fsys/fsys.h"
#include "store/database.h"
#include "store/records.h"

namespace {

// One of the three files as the check sees it: there or not, and its length.
struct FileLength {
  const char* name;
  int recordLength;
  bool exists = false;
  std::int64_t length = 0;
};

FileError Measure(const DosSystem& dos, FileLength& file) {
  struct stat st;
  if (stat(HostPathOf(dos, file.name).c_str(), &st) == 0) {
    file.exists = true;
    file.length = st.st_size;
    return {};
  }
  return {errno == ENOENT ? "" : file.name, errno == ENOENT ? 0 : errno};
}

// A data file of the three opened for one pass, by its host path; a
// missing file holds no records.
FileError OpenForPass(const DosSystem& dos, const FileLength& f, RecordFile& file) {
  const int err = file.OpenForReading(HostPathOf(dos, f.name), f.name, f.recordLength);
  return err == ENOENT ? FileError{} : file.ErrorOf(err);
}

// True when the master file holds a record in use.
FileError HoldsRecordInUse(const DosSystem& dos, const FileLength& f, bool& inUse) {
  inUse = false;
  RecordFile master;
  if (FileError e = OpenForPass(dos, f, master)) return e;
  if (!master.IsOpen()) return {};
  return ForEachRecord(master, 1, f.length / kMasterLength, [&](std::int64_t, std::string_view r) {
    inUse = inUse || !IsDeletedName(r.substr(kMasterNameOffset, kNameLength));
  });
}

// The first index entry naming no record of a master file of `records`
// records, as a sentence; "" when every entry names one.
FileError EntryOutside(const DosSystem& dos, const FileLength& f, std::int64_t records,
                       std::string& outside) {
  outside.clear();
  RecordFile index;
  if (FileError e = OpenForPass(dos, f, index)) return e;
  if (!index.IsOpen()) return {};
  return ForEachRecord(index, 1, f.length / kIndexLength, [&](std::int64_t k, std::string_view e) {
    if (!outside.empty()) return;
    const std::int32_t m =
        GetInt32(reinterpret_cast<const std::uint8_t*>(e.data()) + kIndexMasterOffset);
    if (m >= 1 && m <= records) return;
    outside = std::string(kIndexFileName) + " entry " + std::to_string(k) + " points at record " +
              std::to_string(m) + ", outside " + kMasterFileName;
  });
}

std::string ShapeProblem(const DosSystem& dos, FileLength (&files)[3], DatabaseShape& shape) {
  FileLength& master = files[0];
  FileLength& index = files[2];
  const bool any = master.exists || files[1].exists || index.exists;
  for (const FileLength& f : files) {
    if (!any || f.exists) continue;
    shape.fileMissing = true;
    return std::string(f.name) + " is missing";
  }
  for (const FileLength& f : files)
    if (f.length % f.recordLength != 0)
      return std::string(f.name) + " is not a whole number of records (" +
             std::to_string(f.length % f.recordLength) + " bytes over)";
  std::string outside;
  if ((shape.error = EntryOutside(dos, index, master.length / kMasterLength, outside))) return "";
  if (!outside.empty()) return outside;
  if (index.length > 0 || master.length == 0) return "";
  // Records without an index: sound only when none of them is in use.
  bool inUse = false;
  if ((shape.error = HoldsRecordInUse(dos, master, inUse))) return "";
  if (!inUse) return "";
  return std::string(kIndexFileName) + " is empty";
}

}  // namespace

DatabaseShape CheckDatabaseShape(const DosSystem& dos) {
  FileLength files[3] = {{kMasterFileName, kMasterLength},
                         {kDescriptionFileName, kDescriptionLength},
                         {kIndexFileName, kIndexLength}};
  DatabaseShape shape;
  for (FileLength& f : files)
    if ((shape.error = Measure(dos, f))) return shape;
  shape.problem = ShapeProblem(dos, files, shape);
  return shape;
}

namespace {

// Cuts a file to its whole records, or completes its last record with zeros
// when `complete`. errno value or 0; changed tells whether it did anything.
int WholeRecords(RecordFile& file, bool complete, bool& changed) {
  const std::int64_t length = file.Length();
  const std::int64_t over = length < 0 ? 0 : length % file.recordLength();
  if (over == 0) return 0;
  changed = true;
  return file.Truncate(complete ? length - over + file.recordLength() : length - over);
}

// The lowest area whose files directory is the path; 0 for none.
FileError AreaOfPath(const Database& db, const std::string& path, std::int16_t& area) {
  area = 0;
  for (int a = 1; a <= db.areaCount; ++a) {
    AreaRecord record;
    if (FileError e = ReadArea(db, a, record)) return e;
    if (TrimRight(DecodeCurrentArea(record).filesPath) != TrimRight(path)) continue;
    area = static_cast<std::int16_t>(a);
    return {};
  }
  return {};
}

// True when an index entry points at master record n.
FileError IsIndexed(const Database& db, std::int32_t n, bool& indexed) {
  indexed = false;
  return ForEachRecord(db.indexFile, 1, db.indexCount, [&](std::int64_t, std::string_view e) {
    indexed = indexed ||
              GetInt32(reinterpret_cast<const std::uint8_t*>(e.data()) + kIndexMasterOffset) == n;
  });
}

// Counts the records again after a file was cut.
FileError Recount(Database& db, MasterRecord& last) {
  db.masterCount = static_cast<std::int32_t>(db.masterFile.Length() / kMasterLength);
  db.indexCount = static_cast<std::int32_t>(db.indexFile.Length() / kIndexLength);
  return TrimMasterCount(db, last);
}

}  // namespace

FileError MendInterruptedAppend(Database& db, bool* mended) {
  bool changed = false;
  const std::int64_t masterRecords = db.masterFile.Length() / kMasterLength;
  const std::int64_t descriptions = db.descriptionFile.Length() / kDescriptionLength;
  if (int err = WholeRecords(db.indexFile, false, changed)) return db.indexFile.ErrorOf(err);
  if (int err = WholeRecords(db.masterFile, false, changed)) return db.masterFile.ErrorOf(err);
  if (int err = WholeRecords(db.descriptionFile, descriptions < masterRecords, changed))
    return db.descriptionFile.ErrorOf(err);
  MasterRecord last;
  if (changed)
    if (FileError e = Recount(db, last)) return e;
  if (mended) *mended = changed;
  // An append writes record max(indexCount, masterCount) + 1, which is
  // indexCount + 1 whenever the index has an entry for every record; any
  // other record without an entry is damage for the check to report.
  const std::int32_t n = db.masterCount;
  if (n != db.indexCount + 1) return {};
  bool indexed = false;
  if (FileError e = IsIndexed(db, n, indexed)) return e;
  if (indexed) return {};
  if (FileError e = ReadMaster(db, n, last)) return e;
  IndexRecord entry;
  entry.name = last.name;
  entry.masterRecord = n;
  if (FileError e = AreaOfPath(db, last.path, entry.area)) return e;
  if (FileError e = WriteIndex(db, db.indexCount + 1, entry)) return e;
  ++db.indexCount;
  if (mended) *mended = true;
  return {};
}
