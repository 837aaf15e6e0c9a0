/*
 * Compares the master, index, description and area files with each other and with the directories
 * on disk, and hands each mismatch to a sink as a Finding. ReadDatabaseImage has to run first,
 * since the passes work from the open files, lengths and area records it leaves in the image.
 * ExamineRecords builds on itself: the digest of the master file feeds the index pass, and both
 * decide which records are copies and which are not indexed. A failed read is noted in the image's
 * readError, which callers must look at after a pass. The two mending functions take findings
 * gathered earlier, read each record again and write it only if it is still as it was found.
 */
#include "jobs/maintenance/integrity_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "fsys/fsys.h"
#include "fsys/temporary.h"
#include "store/database.h"
#include "store/records.h"

namespace {

// Opens a data file for the passes, or leaves it closed and empty when it
// does not exist.
FileError OpenOrNothing(const DosSystem& dos, const char* fileName, int recordLength,
                        RecordFile& file, std::int64_t& length) {
  // Set before the open, so that a missing file reports a length of 0 and every pass over it has
  // nothing to visit.
  length = 0;
  const int err = file.OpenForReading(HostPathOf(dos, fileName), fileName, recordLength);
  if (err == ENOENT) return {};
  if (err != 0) return file.ErrorOf(err);
  length = file.Length();
  // A negative length is the failure signal here; the reason is then taken from errno.
  return length < 0 ? file.ErrorOf(errno) : FileError{};
}

// Asks only for the size and opens nothing, which is enough for a file whose records are never
// read here. A missing file counts as length 0 without an error.
FileError LengthOrNothing(const DosSystem& dos, const std::string& fileName, std::int64_t& length) {
  struct stat st;
  length = 0;
  if (stat(HostPathOf(dos, fileName).c_str(), &st) == 0) {
    length = st.st_size;
    return {};
  }
  return {errno == ENOENT ? "" : fileName, errno == ENOENT ? 0 : errno};
}

// Every record of a data file of the image, one at a time; a failed read
// is kept in the image and ends the pass.
void ForEachImageRecord(const DatabaseImage& image, const RecordFile& file, std::int64_t count,
                        const RecordVisitor& visit) {
  // Once a read has failed, later passes through here visit nothing, so the first error is not
  // replaced by a later one from this function. The image is const, but its readError is mutable
  // for this purpose.
  if (count <= 0 || image.readError) return;
  if (FileError e = ForEachRecord(file, 1, count, visit)) image.readError = e;
}

// The record as the bytes it has on disk, so that two records can be compared whole, whatever
// fields they hold.
std::string EncodedMaster(const MasterRecord& record) {
  std::string bytes(kMasterLength, '\0');
  EncodeMaster(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// Only the first byte of the name decides. The cast matters where char is signed: a byte of 128 or
// more would otherwise compare as a negative number.
bool IsDeletedRecord(std::string_view master) {
  return static_cast<unsigned char>(master[kMasterNameOffset]) == kDeletedMark;
}

// Borrows the bytes of the record. Callers that keep the name copy it, through Name12Of or
// TrimRight.
std::string_view NameOf(std::string_view master) {
  return master.substr(kMasterNameOffset, kNameLength);
}

// A 12-byte name as a value. Two names are the same name when they are
// equal without trailing blanks, which for 12-byte names is when all 12
// bytes are equal.
using Name12 = std::array<char, kNameLength>;

// Pads with blanks and cuts at 12 bytes: "A.TXT" becomes those 5 characters and 7 blanks. Because
// of the cut, a longer name could pass for another, so DirectoryListing::Add sets such names aside
// first.
Name12 Name12Of(std::string_view name) {
  Name12 out;
  out.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), out.size()), out.begin());
  return out;
}

std::string Trimmed(const Name12& name) {
  return TrimRight(std::string_view(name.data(), name.size()));
}

bool IsDeleted(const Name12& name) {
  return static_cast<unsigned char>(name[0]) == kDeletedMark;
}

// Only whole records are read by the passes, so a remainder would go unnoticed without this test.
// With 134-byte records a file of 300 bytes has 2 records and 32 bytes over, and is reported; an
// empty file is not.
void CheckLength(const FindingSink& sink, const std::string& fileName, std::int64_t length,
                 int recordLength) {
  if (length % recordLength == 0) return;
  Finding f;
  f.kind = FindingKind::partialRecord;
  f.fileName = fileName;
  f.length = length;
  f.recordLength = recordLength;
  sink(f);
}

// What one pass over the master file keeps of its records: each record's
// name (at n - 1), and a digest of each record in use, sorted, so that the
// records equal in all their bytes lie side by side.
struct MasterDigest {
  // Deleted records have their place here too; leaving them out would shift the number of every
  // record after them.
  std::vector<Name12> names;
  struct Entry {
    std::uint64_t digest;
    std::int32_t record;
    // The record number breaks ties, so a run of equal digests is already in record order, which
    // the search for copies relies on.
    bool operator<(const Entry& o) const {
      return digest != o.digest ? digest < o.digest : record < o.record;
    }
  };
  std::vector<Entry> digests;

  // Record numbers start at 1 and are not checked here; the caller must keep n within 1 and the
  // number of names.
  bool Deleted(std::int64_t n) const { return IsDeleted(names[static_cast<std::size_t>(n - 1)]); }
  std::string NameText(std::int64_t n) const {
    return Trimmed(names[static_cast<std::size_t>(n - 1)]);
  }
};

MasterDigest DigestMaster(const DatabaseImage& image) {
  MasterDigest digest;
  const std::int64_t records = image.MasterRecords();
  // A negative count turned into size_t would ask for an enormous reservation, hence the floor of
  // 0.
  digest.names.reserve(static_cast<std::size_t>(std::max<std::int64_t>(records, 0)));
  digest.digests.reserve(digest.names.capacity());
  ForEachImageRecord(image, image.master, records, [&](std::int64_t n, std::string_view master) {
    digest.names.push_back(Name12Of(NameOf(master)));
    // Deleted records get no digest and so can never be reported as copies of each other, however
    // alike they are.
    if (!IsDeletedRecord(master))
      digest.digests.push_back(
          {std::hash<std::string_view>{}(master), static_cast<std::int32_t>(n)});
  });
  // After a failed read the list is short; filling it up keeps names[n - 1] valid for every record
  // number the image counts.
  digest.names.resize(static_cast<std::size_t>(std::max<std::int64_t>(records, 0)), Name12Of(""));
  std::sort(digest.digests.begin(), digest.digests.end());
  return digest;
}

// The records as the index sees them: which ones an entry points at, and
// which ones an entry in use of the record's own name points at.
struct IndexView {
  // Set by any entry whose number is in range, even a deleted one or one with another name. Such a
  // record already has its own finding, or is deleted, and is not reported as unindexed as well.
  std::vector<bool> pointedAt;
  // The stricter mark, used to choose which of several equal records stays.
  std::vector<bool> confirmed;
};

IndexView ExamineIndex(const DatabaseImage& image, const MasterDigest& master,
                       const FindingSink& sink) {
  const std::int64_t records = image.MasterRecords();
  // One element more than there are records, so that a record number is the subscript; element 0
  // stays unused.
  IndexView view{std::vector<bool>(records + 1), std::vector<bool>(records + 1)};
  ForEachImageRecord(
      image, image.index, image.IndexEntries(), [&](std::int64_t k, std::string_view entry) {
        std::int32_t m =
            GetInt32(reinterpret_cast<const std::uint8_t*>(entry.data()) + kIndexMasterOffset);
        std::string_view name = entry.substr(kIndexNameOffset, kNameLength);
        Finding f;
        f.entry = static_cast<std::int32_t>(k);
        f.record = m;
        f.name = IsDeletedName(name) ? std::string() : TrimRight(name);
        // Must come before anything is looked up by m, which is read from the file and may hold
        // any value, zero and negative numbers included.
        if (m < 1 || m > records) {
          f.kind = FindingKind::entryPastEnd;
          return sink(f);
        }
        view.pointedAt[m] = true;
        bool entryDeleted = IsDeletedName(name);
        bool recordDeleted = master.Deleted(m);
        // Entry and record agree that the file is gone, so there is nothing to report.
        if (entryDeleted && recordDeleted) return;
        if (!entryDeleted && recordDeleted) {
          f.kind = FindingKind::entryAtDeleted;
          sink(f);
        } else if (entryDeleted ||
                   Name12Of(name) != master.names[static_cast<std::size_t>(m - 1)]) {
          // Also reached when a deleted entry points at a record in use; the finding's name is
          // then empty and recordName tells which record it is.
          f.kind = FindingKind::entryNameDiffers;
          f.recordName = master.NameText(m);
          sink(f);
        } else {
          view.confirmed[m] = true;
        }
      });
  return view;
}

// Splits records of one digest (in record order) into the groups equal in
// all their bytes, read again one by one; groups of one are left out.
void SplitEqualRecords(const DatabaseImage& image, const std::vector<std::int32_t>& sameDigest,
                       std::vector<std::vector<std::int32_t>>& groups) {
  // Each distinct content met so far with the records that hold it. Equal digests do not prove
  // equal bytes, so the records are compared in full; only those sharing a digest are read a
  // second time.
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> split;
  std::string bytes(kMasterLength, '\0');
  for (std::int32_t n : sameDigest) {
    if (int err = image.master.Read(n, reinterpret_cast<std::uint8_t*>(bytes.data()))) {
      image.readError = image.master.ErrorOf(err);
      return;
    }
    // A linear search is enough, as records of one digest seldom have more than one content
    // between them.
    auto same = std::find_if(split.begin(), split.end(),
                             [&bytes](const auto& group) { return group.first == bytes; });
    if (same == split.end())
      split.push_back({bytes, {n}});
    else
      same->second.push_back(n);
  }
  // A record left alone in its group shared a digest with another but not its bytes.
  for (auto& [record, group] : split)
    if (group.size() > 1) groups.push_back(std::move(group));
}

// Records in use that are equal in all their bytes, each group in record
// order, the groups in the order of their first records.
std::vector<std::vector<std::int32_t>> GroupsOfEqualRecords(const DatabaseImage& image,
                                                            const MasterDigest& master) {
  std::vector<std::vector<std::int32_t>> groups;
  const auto& digests = master.digests;
  // Walks the sorted digests run by run. For digests 5, 5, 9 the first round covers positions 0
  // and 1 and has them compared; the second finds 9 alone and skips it without reading.
  for (std::size_t i = 0; i < digests.size();) {
    std::size_t end = i + 1;
    while (end < digests.size() && digests[end].digest == digests[i].digest) ++end;
    if (end - i > 1) {
      std::vector<std::int32_t> sameDigest;
      for (std::size_t j = i; j < end; ++j) sameDigest.push_back(digests[j].record);
      SplitEqualRecords(image, sameDigest, groups);
    }
    i = end;
  }
  // The groups come out in digest order, which means nothing to a reader of the findings, so they
  // are put in order of their lowest record.
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return groups;
}

// The copies of each group but the one that stays; marks them in isCopy.
void FindSecondCopies(const DatabaseImage& image, const MasterDigest& master, const IndexView& view,
                      std::vector<bool>& isCopy, const FindingSink& sink) {
  for (const auto& group : GroupsOfEqualRecords(image, master)) {
    // The lowest record stays unless an index entry confirms one. In a group 4, 9, 12 where only 9
    // is confirmed, 9 stays and 4 and 12 are reported with keptRecord 9.
    std::int32_t kept = group.front();
    for (std::int32_t n : group) {
      if (view.confirmed[n]) {
        kept = n;
        break;
      }
    }
    for (std::int32_t n : group) {
      if (n == kept) continue;
      // Tells FindRecordsNotIndexed to pass over this record, which would otherwise be reported
      // twice.
      isCopy[n] = true;
      Finding f;
      f.kind = FindingKind::recordTwice;
      f.record = n;
      f.keptRecord = kept;
      f.name = master.NameText(n);
      sink(f);
    }
  }
}

void FindRecordsNotIndexed(const MasterDigest& master, const IndexView& view,
                           const std::vector<bool>& isCopy, const FindingSink& sink) {
  const auto records = static_cast<std::int64_t>(master.names.size());
  for (std::int64_t n = 1; n <= records; ++n) {
    // Needs the finished marks of both earlier steps: pointedAt from ExamineIndex and isCopy from
    // FindSecondCopies.
    if (master.Deleted(n) || view.pointedAt[n] || isCopy[n]) continue;
    Finding f;
    f.kind = FindingKind::recordNotIndexed;
    f.record = static_cast<std::int32_t>(n);
    f.name = master.NameText(n);
    sink(f);
  }
}

// The files of a directory as the program sees them (upper case, 8.3) with
// their sizes, sorted by name: 16 bytes a file, so that a million files
// on disk cost a few mebibytes.
class DirectoryListing {
 public:
  struct File {
    Name12 name;
    std::int32_t size;
  };

  void Add(std::string_view name, std::int32_t size) {
    // The length is tested after the blanks are removed, so padding alone does not make a name
    // overlong.
    const std::string trimmed = TrimRight(name);
    if (trimmed.size() > kNameLength)
      ++overlong_;  // a name no record can hold
    else
      files_.push_back({Name12Of(trimmed), size});
  }
  // Sorts the files; of a name listed twice the first one counts.
  void Seal() {
    // A stable sort keeps files of one name in the order they were listed, and unique keeps the
    // first of each run. Find searches by halves and gives correct answers only after this.
    std::stable_sort(files_.begin(), files_.end(),
                     [](const File& a, const File& b) { return a.name < b.name; });
    files_.erase(std::unique(files_.begin(), files_.end(),
                             [](const File& a, const File& b) { return a.name == b.name; }),
                 files_.end());
  }
  const File* Find(const Name12& name) const {
    // lower_bound gives the first name not below the one sought, which may be a different name or
    // the end; both must be ruled out. The pointer lasts as long as the list is left unchanged.
    auto at = std::lower_bound(files_.begin(), files_.end(), name,
                               [](const File& f, const Name12& n) { return f.name < n; });
    return at != files_.end() && at->name == name ? &*at : nullptr;
  }
  const std::vector<File>& files() const { return files_; }
  std::int32_t overlong() const { return overlong_; }

 private:
  std::vector<File> files_;
  std::int32_t overlong_ = 0;
};

// Each directory listed once.
class DirectoryListings {
 public:
  explicit DirectoryListings(DosSystem& dos) : dos_(dos) {}

  // The directory must end in a backslash, as the search pattern is appended directly. The text
  // itself is the key, so two spellings of one directory are listed separately. References handed
  // out stay valid as more directories are added, because unordered_map does not move its
  // elements.
  const DirectoryListing& Of(const std::string& directory) {
    auto [at, inserted] = listings_.try_emplace(directory);
    if (!inserted) return at->second;
    FindEntry entry;
    // Any result but 0 ends the loop. A directory whose first search fails is kept as an empty
    // listing and is not tried again.
    for (int found = FindFirst(dos_, entry, directory + "*.*", attr::kArchive); found == 0;
         found = FindNext(dos_, entry))
      at->second.Add(entry.name, entry.size);
    at->second.Seal();
    return at->second;
  }

 private:
  DosSystem& dos_;
  std::unordered_map<std::string, DirectoryListing> listings_;
};

// The on-line records whose file is missing from its path (sizes false)
// or whose file's size is not the record's (sizes true), in record order.
void FindOnLineFileFindings(const DatabaseImage& image, DirectoryListings& listings, bool sizes,
                            const FindingSink& sink) {
  ForEachImageRecord(
      image, image.master, image.MasterRecords(), [&](std::int64_t n, std::string_view master) {
        // Only records marked '+' are looked up; other availabilities promise no file in the path.
        if (IsDeletedRecord(master) || master[kMasterAvailabilityOffset] != '+') return;
        std::string path = WithBackslash(TrimRight(master.substr(kMasterPathOffset, kPathLength)));
        std::string name = TrimRight(NameOf(master));
        // The listing holds upper-case names, so the record's name is raised before the search;
        // the finding keeps it as the record has it.
        const DirectoryListing::File* found = listings.Of(path).Find(Name12Of(UpperCase(name)));
        const std::int32_t size =
            GetInt32(reinterpret_cast<const std::uint8_t*>(master.data() + kMasterSizeOffset));
        // For sizes, a missing file or an equal size ends the matter; otherwise a file that was
        // found does. Past this line found is never null when sizes is true, which the use of
        // found->size below depends on.
        if (sizes ? !found || found->size == size : found != nullptr) return;
        Finding f;
        f.kind = sizes ? FindingKind::sizeDiffers : FindingKind::fileMissing;
        if (sizes) {
          f.recordSize = size;
          f.fileSize = found->size;
        }
        f.record = static_cast<std::int32_t>(n);
        f.name = name;
        f.path = path;
        sink(f);
      });
}

// The names the index knows, as the known-file test of adding sees them,
// sorted.
std::vector<Name12> IndexNames(const DatabaseImage& image) {
  // These two names count as known from the start, so an area's own listing and its backup are not
  // reported as files to be added.
  std::vector<Name12> names{Name12Of("FILES.BBS"), Name12Of("FILES.BAK")};
  names.reserve(static_cast<std::size_t>(std::max<std::int64_t>(image.IndexEntries(), 0)) + 2);
  ForEachImageRecord(image, image.index, image.IndexEntries(),
                     [&names](std::int64_t, std::string_view entry) {
                       names.push_back(Name12Of(entry.substr(kIndexNameOffset, kNameLength)));
                     });
  std::sort(names.begin(), names.end());
  return names;
}

void CountFilesNotInDatabase(const DatabaseImage& image, DirectoryListings& listings,
                             const FindingSink& sink) {
  const std::vector<Name12> known = IndexNames(image);
  for (std::size_t a = 0; a < image.areas.size(); ++a) {
    std::string directory = TrimRight(image.areas[a].Text(AreaField::filesPath));
    if (directory.empty()) continue;
    directory = WithBackslash(directory);
    Finding f;
    f.kind = FindingKind::filesNotInDatabase;
    const DirectoryListing& listing = listings.Of(directory);
    // Starts from the overlong names, which no index entry can hold and which are therefore
    // unknown by definition. Three unknown files and one overlong name give 4.
    f.count = listing.overlong();
    for (const DirectoryListing::File& file : listing.files())
      if (!std::binary_search(known.begin(), known.end(), file.name)) ++f.count;
    if (f.count == 0) continue;
    f.area = static_cast<std::int16_t>(a + 1);
    f.areaDescription = TrimRight(image.areas[a].Text(AreaField::description));
    f.path = directory;
    sink(f);
  }
}

// The temporary files left in the program's directory and in every area's
// files and listing directories, each directory once.
void FindTemporariesLeft(DosSystem& dos, const DatabaseImage& image, const FindingSink& sink) {
  std::vector<std::string> directories = {CurrentDrive(dos) + "\\" + CurrentDir(dos)};
  for (const AreaRecord& area : image.areas) {
    directories.push_back(TrimRight(area.Text(AreaField::filesPath)));
    const std::string listPath = TrimRight(area.Text(AreaField::listPath));
    const int cut = FindCharFromRight(listPath, "\\", 1);
    if (cut > 0) directories.push_back(listPath.substr(0, static_cast<std::size_t>(cut)));
  }
  // Keyed by host path, so that directories written differently in the area records but leading to
  // one place on disk are searched once.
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
    sink(f);
  }
}

// The names of the index entries in use held in more than one area, in
// name order: the entries' names and areas sorted, so that the entries of
// one name lie side by side.
void FindNamesInSeveralAreas(const DatabaseImage& image, const FindingSink& sink) {
  struct NamedArea {
    Name12 name;
    std::int16_t area;
    // The area as second key puts repeated areas of one name side by side, where comparing with
    // the last one stored is enough to drop them.
    bool operator<(const NamedArea& o) const {
      return name != o.name ? name < o.name : area < o.area;
    }
  };
  std::vector<NamedArea> entries;
  entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(image.IndexEntries(), 0)));
  ForEachImageRecord(
      image, image.index, image.IndexEntries(), [&entries](std::int64_t, std::string_view entry) {
        std::string_view name = entry.substr(kIndexNameOffset, kNameLength);
        if (IsDeletedName(name)) return;
        entries.push_back(
            {Name12Of(name),
             GetInt16(reinterpret_cast<const std::uint8_t*>(entry.data()) + kIndexAreaOffset)});
      });
  std::sort(entries.begin(), entries.end());
  // Gathered before being sent, since the order changes once blanks are removed: padded, "A" sorts
  // after an "A" followed by a byte below the blank; trimmed, it sorts first.
  std::vector<Finding> found;
  for (std::size_t i = 0; i < entries.size();) {
    Finding f;
    f.kind = FindingKind::nameInSeveralAreas;
    std::size_t end = i;
    // Entries of one name in areas 1, 1, 3 leave the areas 1 and 3. A name held several times in a
    // single area leaves one and is not reported.
    for (; end < entries.size() && entries[end].name == entries[i].name; ++end)
      if (f.areas.empty() || f.areas.back() != entries[end].area)
        f.areas.push_back(entries[end].area);
    if (f.areas.size() > 1) {
      f.name = Trimmed(entries[i].name);
      found.push_back(std::move(f));
    }
    i = end;
  }
  // Name order of the names without their trailing blanks.
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding& a, const Finding& b) { return a.name < b.name; });
  for (const Finding& f : found) sink(f);
}

}  // namespace

// Names the harmless kinds, so a kind added to the enum later counts as damage until it is listed
// here.
bool IsProblem(const Finding& finding) {
  return finding.kind != FindingKind::filesNotInDatabase &&
         finding.kind != FindingKind::temporariesLeft &&
         finding.kind != FindingKind::nameInSeveralAreas;
}

FileError ReadDatabaseImage(const DosSystem& dos, const std::string& areaFilePath,
                            DatabaseImage& image) {
  // An image may be filled again; an error left from earlier passes would silently make every new
  // pass visit nothing.
  image.readError = {};
  if (FileError e =
          OpenOrNothing(dos, kMasterFileName, kMasterLength, image.master, image.masterLength))
    return e;
  if (FileError e =
          OpenOrNothing(dos, kIndexFileName, kIndexLength, image.index, image.indexLength))
    return e;
  if (FileError e = LengthOrNothing(dos, kDescriptionFileName, image.descriptionLength)) return e;
  image.areaFileName = areaFilePath;
  std::string areaBytes;
  int err = ReadWholeHostFile(HostPathOf(dos, areaFilePath), areaBytes);
  if (err != 0 && err != ENOENT) return {areaFilePath, err};
  // The full length in bytes is kept beside the whole records taken below, so that CheckLength can
  // still see a partial record at the end.
  image.areaFileLength = static_cast<std::int64_t>(areaBytes.size());
  image.areas.assign(areaBytes.size() / kAreaLength, AreaRecord{});
  for (std::size_t a = 0; a < image.areas.size(); ++a)
    std::memcpy(image.areas[a].bytes.data(), areaBytes.data() + a * kAreaLength, kAreaLength);
  return {};
}

void ExamineRecords(const DatabaseImage& image, const FindingSink& sink) {
  CheckLength(sink, kMasterFileName, image.masterLength, kMasterLength);
  CheckLength(sink, kDescriptionFileName, image.descriptionLength, kDescriptionLength);
  CheckLength(sink, kIndexFileName, image.indexLength, kIndexLength);
  CheckLength(sink, image.areaFileName, image.areaFileLength, kAreaLength);
  {
    // The inner block frees the names, digests and marks before FindNamesInSeveralAreas builds a
    // list of its own, which keeps the two from being in memory together.
    const MasterDigest master = DigestMaster(image);
    if (image.readError) return;  // what the names say is incomplete
    const IndexView view = ExamineIndex(image, master, sink);
    std::vector<bool> isCopy(master.names.size() + 1);
    FindSecondCopies(image, master, view, isCopy, sink);
    FindRecordsNotIndexed(master, view, isCopy, sink);
  }
  FindNamesInSeveralAreas(image, sink);
}

void ExamineFiles(DosSystem& dos, const DatabaseImage& image, const FindingSink& sink) {
  // Shared by the search for missing files and the count of unknown ones, so a directory used by
  // both is read from disk once.
  DirectoryListings listings(dos);
  FindOnLineFileFindings(image, listings, false, sink);
  CountFilesNotInDatabase(image, listings, sink);
  FindTemporariesLeft(dos, image, sink);
}

void ExamineSizes(DosSystem& dos, const DatabaseImage& image, const FindingSink& sink) {
  DirectoryListings listings(dos);
  FindOnLineFileFindings(image, listings, true, sink);
}

std::vector<Finding> ExamineRecords(const DatabaseImage& image) {
  std::vector<Finding> findings;
  ExamineRecords(image, [&findings](const Finding& f) { findings.push_back(f); });
  return findings;
}

std::vector<Finding> ExamineFiles(DosSystem& dos, const DatabaseImage& image) {
  std::vector<Finding> findings;
  ExamineFiles(dos, image, [&findings](const Finding& f) { findings.push_back(f); });
  return findings;
}

bool IsMendedByNewIndex(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::partialRecord:
      // Creating the index anew replaces only that file; a partial record in any other data file
      // remains.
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
    // The findings may be older than the data, so both records are read and compared again. If the
    // kept record has been deleted or changed since, the two differ and the copy stays, so the
    // last one in use is not lost. Two that are equal because both are deleted are skipped as
    // well.
    if (EncodedMaster(copy) != EncodedMaster(kept) || IsDeletedName(copy.name)) continue;
    copy.name = DeletedName();
    // On failure the records already marked are still returned, so the caller knows what was
    // changed; the trimming below is then not reached.
    if (FileError e = WriteMaster(db, f.record, copy)) return {e, outcome.removed};
    outcome.removed.push_back(f.record);
  }
  MasterRecord last;
  outcome.error = TrimMasterCount(db, last);
  return outcome;
}

// Uses the same outcome type as the removal of copies: here `removed` holds the numbers of the
// records whose size was written. The new size comes from the finding; the file itself is not
// looked at again.
RemovalOutcome StoreFileSizes(Database& db, const std::vector<Finding>& findings) {
  RemovalOutcome outcome;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::sizeDiffers) continue;
    MasterRecord record;
    if (FileError e = ReadMaster(db, f.record, record)) return {e, outcome.removed};
    // A record that was changed, deleted or replaced by one of another size since the check is
    // left alone.
    if (record.size != f.recordSize || IsDeletedName(record.name)) continue;
    record.size = f.fileSize;
    if (FileError e = WriteMaster(db, f.record, record)) return {e, outcome.removed};
    outcome.removed.push_back(f.record);
  }
  return outcome;
}
