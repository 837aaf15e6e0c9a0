#include "jobs/maintenance/integrity_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "fsys/fsys.h"
#include "fsys/temporary.h"
#include "store/database.h"
#include "store/records.h"

namespace {

// A whole file, or nothing when it does not exist.
FileError ReadWholeOrNothing(const DosSystem& dos, const char* fileName, std::string& bytes) {
  int err = ReadWholeHostFile(HostPathOf(dos, fileName), bytes);
  if (err == ENOENT) err = 0;
  return {err ? fileName : "", err};
}

FileError LengthOrNothing(const DosSystem& dos, const std::string& fileName, std::int64_t& length) {
  struct stat st;
  length = 0;
  if (stat(HostPathOf(dos, fileName).c_str(), &st) == 0) {
    length = st.st_size;
    return {};
  }
  return {errno == ENOENT ? "" : fileName, errno == ENOENT ? 0 : errno};
}

// The bytes of record n (1-based) of a file of records of a length.
std::string_view RecordAt(const std::string& bytes, std::int64_t n, int length) {
  return std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * length, length);
}

std::string EncodedMaster(const MasterRecord& record) {
  std::string bytes(kMasterLength, '\0');
  EncodeMaster(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

bool IsDeletedRecord(std::string_view master) {
  return static_cast<unsigned char>(master[kMasterNameOffset]) == kDeletedMark;
}

std::string_view NameOf(std::string_view master) {
  return master.substr(kMasterNameOffset, kNameLength);
}

// Two 12-byte names are the same name when they are equal without trailing blanks.
bool SameName(std::string_view a, std::string_view b) {
  return TrimRight(a) == TrimRight(b);
}

void CheckLength(std::vector<Finding>& findings, const std::string& fileName, std::int64_t length,
                 int recordLength) {
  if (length % recordLength == 0) return;
  Finding f;
  f.kind = FindingKind::partialRecord;
  f.fileName = fileName;
  f.length = length;
  f.recordLength = recordLength;
  findings.push_back(f);
}

// The records as the index sees them: which ones an entry points at, and
// which ones an entry in use of the record's own name points at.
struct IndexView {
  std::vector<bool> pointedAt;
  std::vector<bool> confirmed;
};

IndexView ExamineIndex(const DatabaseImage& image, std::int64_t records,
                       std::vector<Finding>& findings) {
  IndexView view{std::vector<bool>(records + 1), std::vector<bool>(records + 1)};
  const std::int64_t entries = static_cast<std::int64_t>(image.index.size()) / kIndexLength;
  for (std::int64_t k = 1; k <= entries; ++k) {
    std::string_view entry = RecordAt(image.index, k, kIndexLength);
    std::int32_t m =
        GetInt32(reinterpret_cast<const std::uint8_t*>(entry.data()) + kIndexMasterOffset);
    std::string_view name = entry.substr(kIndexNameOffset, kNameLength);
    Finding f;
    f.entry = static_cast<std::int32_t>(k);
    f.record = m;
    f.name = IsDeletedName(name) ? std::string() : TrimRight(name);
    if (m < 1 || m > records) {
      f.kind = FindingKind::entryPastEnd;
      findings.push_back(f);
      continue;
    }
    view.pointedAt[m] = true;
    std::string_view master = RecordAt(image.master, m, kMasterLength);
    bool entryDeleted = IsDeletedName(name);
    bool recordDeleted = IsDeletedRecord(master);
    if (entryDeleted && recordDeleted) continue;
    if (!entryDeleted && recordDeleted) {
      f.kind = FindingKind::entryAtDeleted;
      findings.push_back(f);
    } else if (entryDeleted || !SameName(name, NameOf(master))) {
      f.kind = FindingKind::entryNameDiffers;
      f.recordName = TrimRight(NameOf(master));
      findings.push_back(f);
    } else {
      view.confirmed[m] = true;
    }
  }
  return view;
}

// Records in use that are equal in all their bytes, each group in record order.
std::vector<std::vector<std::int32_t>> GroupsOfEqualRecords(const DatabaseImage& image,
                                                            std::int64_t records) {
  std::unordered_map<std::string_view, std::int32_t> first;
  first.reserve(static_cast<std::size_t>(records));
  std::map<std::int32_t, std::vector<std::int32_t>> groups;  // by the first record
  for (std::int64_t n = 1; n <= records; ++n) {
    std::string_view master = RecordAt(image.master, n, kMasterLength);
    if (IsDeletedRecord(master)) continue;
    auto [at, inserted] = first.try_emplace(master, static_cast<std::int32_t>(n));
    if (inserted) continue;
    auto& group = groups[at->second];
    if (group.empty()) group.push_back(at->second);
    group.push_back(static_cast<std::int32_t>(n));
  }
  std::vector<std::vector<std::int32_t>> result;
  for (auto& [firstRecord, group] : groups) result.push_back(std::move(group));
  return result;
}

// The copies of each group but the one that stays; marks them in isCopy.
void FindSecondCopies(const DatabaseImage& image, std::int64_t records, const IndexView& view,
                      std::vector<bool>& isCopy, std::vector<Finding>& findings) {
  for (const auto& group : GroupsOfEqualRecords(image, records)) {
    std::int32_t kept = group.front();
    for (std::int32_t n : group) {
      if (view.confirmed[n]) {
        kept = n;
        break;
      }
    }
    for (std::int32_t n : group) {
      if (n == kept) continue;
      isCopy[n] = true;
      Finding f;
      f.kind = FindingKind::recordTwice;
      f.record = n;
      f.keptRecord = kept;
      f.name = TrimRight(NameOf(RecordAt(image.master, n, kMasterLength)));
      findings.push_back(f);
    }
  }
}

void FindRecordsNotIndexed(const DatabaseImage& image, std::int64_t records, const IndexView& view,
                           const std::vector<bool>& isCopy, std::vector<Finding>& findings) {
  for (std::int64_t n = 1; n <= records; ++n) {
    std::string_view master = RecordAt(image.master, n, kMasterLength);
    if (IsDeletedRecord(master) || view.pointedAt[n] || isCopy[n]) continue;
    Finding f;
    f.kind = FindingKind::recordNotIndexed;
    f.record = static_cast<std::int32_t>(n);
    f.name = TrimRight(NameOf(master));
    findings.push_back(f);
  }
}

// The names of the files in a directory as the program sees them (upper
// case, 8.3) with their sizes, each directory listed once.
class DirectoryListings {
 public:
  explicit DirectoryListings(DosSystem& dos) : dos_(dos) {}

  const std::unordered_map<std::string, std::int32_t>& Names(const std::string& directory) {
    auto [at, inserted] = listings_.try_emplace(directory);
    if (!inserted) return at->second;
    FindEntry entry;
    for (int found = FindFirst(dos_, entry, directory + "*.*", attr::kArchive); found == 0;
         found = FindNext(dos_, entry))
      at->second.emplace(TrimRight(entry.name), entry.size);
    return at->second;
  }

 private:
  DosSystem& dos_;
  std::unordered_map<std::string, std::unordered_map<std::string, std::int32_t>> listings_;
};

// The on-line records whose file is missing from its path (sizes false)
// or whose file's size is not the record's (sizes true), in record order.
void FindOnLineFileFindings(const DatabaseImage& image, DirectoryListings& listings, bool sizes,
                            std::vector<Finding>& findings) {
  const std::int64_t records = static_cast<std::int64_t>(image.master.size()) / kMasterLength;
  for (std::int64_t n = 1; n <= records; ++n) {
    std::string_view master = RecordAt(image.master, n, kMasterLength);
    if (IsDeletedRecord(master) || master[kMasterAvailabilityOffset] != '+') continue;
    std::string path = WithBackslash(TrimRight(master.substr(kMasterPathOffset, kPathLength)));
    std::string name = TrimRight(NameOf(master));
    const auto& names = listings.Names(path);
    const auto found = names.find(UpperCase(name));
    const std::int32_t size =
        GetInt32(reinterpret_cast<const std::uint8_t*>(master.data() + kMasterSizeOffset));
    if (sizes ? found == names.end() || found->second == size : found != names.end()) continue;
    Finding f;
    f.kind = sizes ? FindingKind::sizeDiffers : FindingKind::fileMissing;
    if (sizes) {
      f.recordSize = size;
      f.fileSize = found->second;
    }
    f.record = static_cast<std::int32_t>(n);
    f.name = name;
    f.path = path;
    findings.push_back(f);
  }
}

// The names the index knows, as the known-file test of adding sees them.
std::unordered_set<std::string> IndexNames(const DatabaseImage& image) {
  std::unordered_set<std::string> names{"FILES.BBS", "FILES.BAK"};
  const std::int64_t entries = static_cast<std::int64_t>(image.index.size()) / kIndexLength;
  for (std::int64_t k = 1; k <= entries; ++k)
    names.insert(
        TrimRight(RecordAt(image.index, k, kIndexLength).substr(kIndexNameOffset, kNameLength)));
  return names;
}

void CountFilesNotInDatabase(const DatabaseImage& image, DirectoryListings& listings,
                             std::vector<Finding>& findings) {
  const std::unordered_set<std::string> known = IndexNames(image);
  for (std::size_t a = 0; a < image.areas.size(); ++a) {
    std::string directory = TrimRight(image.areas[a].Text(AreaField::filesPath));
    if (directory.empty()) continue;
    directory = WithBackslash(directory);
    Finding f;
    f.kind = FindingKind::filesNotInDatabase;
    for (const auto& [name, size] : listings.Names(directory))
      if (!known.count(name)) ++f.count;
    if (f.count == 0) continue;
    f.area = static_cast<std::int16_t>(a + 1);
    f.areaDescription = TrimRight(image.areas[a].Text(AreaField::description));
    f.path = directory;
    findings.push_back(f);
  }
}

// The temporary files left in the program's directory and in every area's
// files and listing directories, each directory once.
void FindTemporariesLeft(DosSystem& dos, const DatabaseImage& image,
                         std::vector<Finding>& findings) {
  std::vector<std::string> directories = {CurrentDrive(dos) + "\\" + CurrentDir(dos)};
  for (const AreaRecord& area : image.areas) {
    directories.push_back(TrimRight(area.Text(AreaField::filesPath)));
    const std::string listPath = TrimRight(area.Text(AreaField::listPath));
    const int cut = FindCharFromRight(listPath, "\\", 1);
    if (cut > 0) directories.push_back(listPath.substr(0, static_cast<std::size_t>(cut)));
  }
  std::unordered_set<std::string> seen;
  for (const std::string& directory : directories) {
    const std::string host = directory.empty() ? "" : HostPathOf(dos, directory);
    if (host.empty() || !seen.insert(host).second) continue;
    const std::size_t count = LeftoverTemporaries(host).size();
    if (count == 0) continue;
    Finding f;
    f.kind = FindingKind::temporariesLeft;
    f.path = directory;
    f.count = static_cast<std::int32_t>(count);
    findings.push_back(f);
  }
}

}  // namespace

namespace {

// The names of the index entries in use held in more than one area.
void FindNamesInSeveralAreas(const DatabaseImage& image, std::vector<Finding>& findings) {
  std::map<std::string, std::set<std::int16_t>> areasOf;
  std::unordered_map<std::string_view, std::int16_t> firstArea;
  const std::size_t entries = image.index.size() / kIndexLength;
  for (std::size_t k = 1; k <= entries; ++k) {
    std::string_view entry = RecordAt(image.index, static_cast<std::int64_t>(k), kIndexLength);
    std::string_view name = entry.substr(kIndexNameOffset, kNameLength);
    if (IsDeletedName(name)) continue;
    const std::int16_t area =
        GetInt16(reinterpret_cast<const std::uint8_t*>(entry.data()) + kIndexAreaOffset);
    auto [first, inserted] = firstArea.try_emplace(name, area);
    if (inserted || first->second == area) continue;
    std::set<std::int16_t>& areas = areasOf[TrimRight(name)];
    areas.insert({first->second, area});
  }
  for (const auto& [name, areas] : areasOf) {
    Finding f;
    f.kind = FindingKind::nameInSeveralAreas;
    f.name = name;
    f.areas.assign(areas.begin(), areas.end());
    findings.push_back(f);
  }
}

}  // namespace

bool IsProblem(const Finding& finding) {
  return finding.kind != FindingKind::filesNotInDatabase &&
         finding.kind != FindingKind::temporariesLeft &&
         finding.kind != FindingKind::nameInSeveralAreas;
}

FileError ReadDatabaseImage(const DosSystem& dos, const std::string& areaFilePath,
                            DatabaseImage& image) {
  if (FileError e = ReadWholeOrNothing(dos, kMasterFileName, image.master)) return e;
  if (FileError e = ReadWholeOrNothing(dos, kIndexFileName, image.index)) return e;
  if (FileError e = LengthOrNothing(dos, kDescriptionFileName, image.descriptionLength)) return e;
  image.areaFileName = areaFilePath;
  std::string areaBytes;
  int err = ReadWholeHostFile(HostPathOf(dos, areaFilePath), areaBytes);
  if (err != 0 && err != ENOENT) return {areaFilePath, err};
  image.areaFileLength = static_cast<std::int64_t>(areaBytes.size());
  image.areas.resize(areaBytes.size() / kAreaLength);
  for (std::size_t a = 0; a < image.areas.size(); ++a)
    std::memcpy(image.areas[a].bytes.data(), areaBytes.data() + a * kAreaLength, kAreaLength);
  return {};
}

std::vector<Finding> ExamineRecords(const DatabaseImage& image) {
  std::vector<Finding> findings;
  CheckLength(findings, kMasterFileName, static_cast<std::int64_t>(image.master.size()),
              kMasterLength);
  CheckLength(findings, kDescriptionFileName, image.descriptionLength, kDescriptionLength);
  CheckLength(findings, kIndexFileName, static_cast<std::int64_t>(image.index.size()),
              kIndexLength);
  CheckLength(findings, image.areaFileName, image.areaFileLength, kAreaLength);

  const std::int64_t records = static_cast<std::int64_t>(image.master.size()) / kMasterLength;
  const IndexView view = ExamineIndex(image, records, findings);
  std::vector<bool> isCopy(records + 1);
  FindSecondCopies(image, records, view, isCopy, findings);
  FindRecordsNotIndexed(image, records, view, isCopy, findings);
  FindNamesInSeveralAreas(image, findings);
  return findings;
}

std::vector<Finding> ExamineFiles(DosSystem& dos, const DatabaseImage& image) {
  std::vector<Finding> findings;
  DirectoryListings listings(dos);
  FindOnLineFileFindings(image, listings, false, findings);
  CountFilesNotInDatabase(image, listings, findings);
  FindTemporariesLeft(dos, image, findings);
  return findings;
}

std::vector<Finding> ExamineSizes(DosSystem& dos, const DatabaseImage& image) {
  std::vector<Finding> findings;
  DirectoryListings listings(dos);
  FindOnLineFileFindings(image, listings, true, findings);
  return findings;
}

bool IsMendedByNewIndex(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::partialRecord:
      return finding.fileName == kIndexFileName;
    case FindingKind::fileMissing:
    case FindingKind::sizeDiffers:
    case FindingKind::filesNotInDatabase:
    case FindingKind::temporariesLeft:
    case FindingKind::nameInSeveralAreas:
      return false;
    default:
      return true;
  }
}

RemovalOutcome RemoveSecondCopies(Database& db, const std::vector<Finding>& findings) {
  RemovalOutcome outcome;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::recordTwice) continue;
    MasterRecord copy, kept;
    if (FileError e = ReadMaster(db, f.record, copy)) return {e, outcome.removed};
    if (FileError e = ReadMaster(db, f.keptRecord, kept)) return {e, outcome.removed};
    if (EncodedMaster(copy) != EncodedMaster(kept) || IsDeletedName(copy.name)) continue;
    copy.name = DeletedName();
    if (FileError e = WriteMaster(db, f.record, copy)) return {e, outcome.removed};
    outcome.removed.push_back(f.record);
  }
  MasterRecord last;
  outcome.error = TrimMasterCount(db, last);
  return outcome;
}

RemovalOutcome StoreFileSizes(Database& db, const std::vector<Finding>& findings) {
  RemovalOutcome outcome;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::sizeDiffers) continue;
    MasterRecord record;
    if (FileError e = ReadMaster(db, f.record, record)) return {e, outcome.removed};
    if (record.size != f.recordSize || IsDeletedName(record.name)) continue;
    record.size = f.fileSize;
    if (FileError e = WriteMaster(db, f.record, record)) return {e, outcome.removed};
    outcome.removed.push_back(f.record);
  }
  return outcome;
}
