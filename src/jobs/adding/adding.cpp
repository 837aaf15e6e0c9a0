#include "jobs/adding/adding.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "fsys/fsys.h"
#include "fsys/plain_name.h"
#include "jobs/adding/archive_description.h"
#include "platform/content_hash.h"
#include "platform/host_files.h"
#include "platform/text.h"
#include "store/data_file.h"
#include "store/records.h"

namespace {

// The area whose records make a name known to a pass into the place.
std::int16_t AreaOfKnownNames(const ImportPolicy& policy, const RecordPlace& place) {
  return policy.knownInAnyArea ? kAnyArea : place.area;
}

std::string Prefix4(std::string_view name) {
  return PadRight(name, kNameLength).substr(0, 4);
}

// Where the policy's events go; nowhere when it names none.
ImportEvents& EventsOf(const ImportPolicy& policy) {
  static ImportEvents none;
  return policy.events ? *policy.events : none;
}

// How a file about to be added is named as the holder of its content.
std::string ContentHolderText(const RecordPlace& place, const std::string& name) {
  MasterRecord record;
  record.path = place.path;
  record.name = name;
  return ContentHolderText(record);
}

// Takes a found file into the accepted list unless the duplicate policy
// passes it over.
FileError Accept(const Database& db, const IndexTable& table, const ImportPolicy& policy,
                 const RecordPlace& place, NewFileEntry entry, AcceptedFiles& accepted,
                 ImportOutcome& outcome) {
  ImportedFile file;
  file.name = TrimRight(entry.name);
  file.availability = entry.availability;
  if (!policy.knownInAnyArea) {
    const std::int16_t holder = AreaHoldingName(table, entry.name);
    if (holder > 0 && holder != place.area) file.alsoInArea = holder;
  }
  std::vector<std::int32_t> duplicates;
  if (FileError error = FindPossibleDuplicates(db, table, entry.name, duplicates, kNamedDuplicates,
                                               &file.duplicates, &file.duplicateOf))
    return error;
  if (duplicates.empty()) file.duplicates = 0;
  const RecordExtension& known = entry.extension;
  if (known.sha256 && policy.contents)
    file.sameContentAs = policy.contents->Holder(entry.size, *known.sha256);
  const bool duplicate = !duplicates.empty() || !file.sameContentAs.empty();
  file.added = !duplicate || policy.duplicates == DuplicatePolicy::keepBoth;
  // A file of equal content in the same run is known from here on.
  if (known.sha256 && policy.contents && file.added)
    policy.contents->Add(entry.size, *known.sha256, ContentHolderText(place, entry.name));
  if (!file.added) {
    outcome.skippedAsDuplicates.push_back(file.name);
    EventsOf(policy).FileSettled(file);
  }
  outcome.files.push_back(std::move(file));
  if (!outcome.files.back().added) return {};
  accepted.names.insert(entry.name);
  accepted.files.push_back(std::move(entry));
  return {};
}

// True when the file may still be arriving: it is then noted in the outcome.
bool IsTooRecent(DosSystem& dos, const std::string& directory, const std::string& name,
                 const ImportPolicy& policy, ImportOutcome& outcome) {
  if (policy.minAgeSeconds <= 0) return false;
  const std::string path = WithBackslash(directory) + TrimRight(name);
  const std::optional<std::int64_t> age = SecondsSinceModified(dos, path);
  if (!age || *age >= policy.minAgeSeconds) return false;
  outcome.tooRecent.push_back({TrimRight(name), *age});
  return true;
}

// The policy with the records known by their content: the run's shared
// table, or else own, read now.
ImportPolicy WithContents(const Database& db, const ImportPolicy& given, ContentTable& own,
                          FileError& error) {
  ImportPolicy policy = given;
  if (!policy.contents) policy.contents = &own;
  if (!policy.contents->loaded()) error = policy.contents->Load(db);
  return policy;
}

// The block of a record that now stands for a newly added file.
void StampNewBlock(MasterRecord& master, const NewFileEntry& file) {
  RecordExtension extension = file.extension;
  if (!extension.added) extension.added = Now();
  WriteExtension(master, extension);
}

// Appends the accepted files in order, their descriptions first taken from
// their archives when the policy says so; the outcome's file names the
// member each description came from.
void AppendAccepted(Database& db, DosSystem& dos, const std::string& scanDirectory,
                    AcceptedFiles& accepted, const RecordPlace& place, bool importDescriptions,
                    const ImportPolicy& policy, ImportOutcome& outcome, Progress& progress) {
  std::unordered_map<std::string, ImportedFile*> added;
  for (ImportedFile& file : outcome.files)
    if (file.added) added[file.name] = &file;
  progress.Begin(JobStage::appending, static_cast<std::int64_t>(accepted.files.size()));
  for (NewFileEntry& entry : accepted.files) {
    if (progress.StopRequested()) {
      outcome.stopped = true;
      break;
    }
    progress.Advance(1, outcome.recordsAdded);
    if (importDescriptions) {
      if (auto source = DescriptionSourceOf(dos, scanDirectory, entry.name)) {
        const ImportedDescription imported =
            ReadArchiveDescription(dos, *source, policy.scratchDir);
        if (imported.noArjProgram) ++outcome.withoutArjProgram;
        if (imported.noScratchDirectory) ++outcome.withoutScratchDirectory;
        if (imported.limits.Any())
          outcome.archiveLimits.emplace_back(source->fileName, imported.limits);
        if (imported.read) {
          entry.description = imported.description;
          added[TrimRight(entry.name)]->member = imported.member;
        }
      }
    }
    MasterRecord master;
    IndexRecord index;
    DescriptionRecord description;
    if (!policy.dryRun &&
        ((outcome.error = KeepLongName(dos, entry)) ||
         (outcome.error = AppendNewRecord(db, entry, place, master, index, description))))
      break;
    ++outcome.recordsAdded;
    ImportedFile& file = *added[TrimRight(entry.name)];
    file.written = true;
    file.unreadable =
        entry.availability != '-' &&
        access(HostPathOf(dos, scanDirectory + TrimRight(entry.name)).c_str(), R_OK) != 0;
    EventsOf(policy).FileSettled(file);
  }
  progress.End(JobStage::appending);
}

}  // namespace

bool IsKnownOrAccepted(const IndexTable& table, const std::unordered_set<std::string>& accepted,
                       std::string_view name12, std::int16_t area) {
  return IsKnownDirectoryFile(table, name12, area) ||
         accepted.count(PadRight(name12, kNameLength)) > 0;
}

// --- the directory source ---

DirectoryScan::DirectoryScan(DosSystem& dos, std::string scanDirectory, std::int16_t area)
    : dos_(dos), scanDirectory_(std::move(scanDirectory)), area_(area) {}

DosError DirectoryScan::Start() {
  const auto found =
      static_cast<DosError>(FindFirst(dos_, entry_, scanDirectory_ + "*.*", attr::kArchive));
  if (found == DosError::none) {
    // The search has found every entry: FindNext goes through them.
    names_.reserve(dos_.search.size());
    for (const FindEntry& e : dos_.search) names_.push_back(e.name);
    return DosError::none;
  }
  ended_ = true;
  if (found != DosError::noMoreFiles) return found;
  // The DOS search says noMoreFiles for both; a path that does not exist is
  // fileNotFound.
  std::error_code ec;
  const std::string host = HostPathOf(dos_, scanDirectory_);
  if (host.empty() || !std::filesystem::is_directory(host, ec)) return DosError::fileNotFound;
  // A directory that cannot be read is no empty one: DOS says access denied.
  return access(host.c_str(), R_OK | X_OK) == 0 ? DosError::noMoreFiles : DosError::accessDenied;
}

std::optional<FindEntry> DirectoryScan::Next(const IndexTable& table,
                                             const std::unordered_set<std::string>& accepted,
                                             Progress& progress) {
  while (!ended_) {
    if (started_ && FindNext(dos_, entry_) != 0) {
      ended_ = true;
      break;
    }
    started_ = true;
    progress.Advance(1, ++examined_);
    if (!IsKnownOrAccepted(table, accepted, entry_.name, area_)) return entry_;
    if (!accepted.count(PadRight(entry_.name, kNameLength)) && !IsListingFileName(entry_.name))
      known_.push_back(entry_.name);
  }
  return std::nullopt;
}

// --- the listing source ---

ListingScan FindNewListedFiles(const IndexTable& table, ListingReader& reader, Progress& progress,
                               std::int16_t area) {
  ListingScan scan;
  ListingEntry entry;
  while (reader.Next(entry, progress))
    if (!IsKnownListedName(table, entry.first.name, area))
      scan.slots.push_back({entry.line, entry.continuationCount});
  scan.passedOver = reader.notDosNames();
  scan.unplacedLines = reader.unplacedLines();
  scan.notices = reader.notices();
  for (const ListingNotice& notice : scan.notices)
    if (notice.kind == ListingNoticeKind::notDosName) scan.passedOverNames.push_back(notice.text);
  return scan;
}

std::vector<std::string> ListedNames(ListingReader& reader) {
  std::vector<std::string> names;
  ListingEntry entry;
  while (reader.Next(entry, NoProgress())) {
    names.push_back(entry.first.name);
    names.push_back(UpperCase(entry.first.name));
  }
  return names;
}

namespace {

// A listed description line as a record stores it: 45 characters, nothing
// in it a terminal would act on.
std::string CleanListedLine(std::string_view line) {
  return PadRight(StripTerminalControls(line), kDescriptionLineWidth);
}

}  // namespace

bool ListedSlots::Next(ListedLine& listed, std::string& description512) {
  ListingEntry entry;
  while (next_ < slots_.size() && reader_.Next(entry, NoProgress())) {
    if (entry.line != slots_[next_].line) continue;
    ++next_;
    listed = entry.first;
    description512 = std::string(512, ' ');
    // Listings come from uploaders as much as archives do.
    description512.replace(0, kDescriptionLineWidth, CleanListedLine(listed.description));
    for (std::size_t k = 0; k < entry.continuations.size(); ++k)
      description512.replace((k + 1) * kDescriptionLineWidth, kDescriptionLineWidth,
                             CleanListedLine(entry.continuations[k]));
    return true;
  }
  return false;
}

std::optional<FindEntry> LocateListedFile(DosSystem& dos, const std::string& scanDirectory,
                                          const std::string& name) {
  // Only a plain name is looked for: a wildcard, a drive or a path in a
  // listing must not reach another file than the one it names.
  const std::string path = scanDirectory + name;
  FindEntry entry;
  if (IsPlainFileName(name) && FileExists(dos, path) && FindFirst(dos, entry, path, 0) == 0)
    return entry;
  return std::nullopt;
}

ListingDirectory::ListingDirectory(DosSystem& dos, const std::string& scanDirectory) {
  FindEntry entry;
  for (int found = FindFirst(dos, entry, scanDirectory + "*.*", 0); found == 0;
       found = FindNext(dos, entry))
    files_.try_emplace(TrimRight(UpperCase(entry.name)), entry);
}

std::optional<FindEntry> ListingDirectory::Locate(const std::string& name) const {
  if (!IsPlainFileName(name)) return std::nullopt;
  const auto found = files_.find(TrimRight(UpperCase(name)));
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

// --- the duplicate check ---

FileError FindPossibleDuplicates(const Database& db, const IndexTable& table,
                                 std::string_view name12, std::vector<std::int32_t>& positions,
                                 std::size_t limit, std::int32_t* count,
                                 std::vector<std::string>* names) {
  positions.clear();
  if (names) names->clear();
  const std::string prefix = Prefix4(name12);
  const PrefixRecords proposed = FirstRecordsWithPrefix(table, name12, limit);
  if (FileError error = IndexTableError(table)) return error;
  if (count) *count = proposed.count;
  for (std::int32_t k : proposed.records) {
    if (k > db.indexCount) break;
    IndexRecord entry;
    if (FileError error = ReadIndex(db, k, entry)) return error;
    // The table was read at the start of the pass; the record decides.
    if (Prefix4(entry.name) != prefix) continue;
    positions.push_back(k);
    if (names) names->push_back(TrimRight(entry.name));
  }
  return {};
}

FileError ReplaceWithNewFile(Database& db, IndexTable& table, std::int32_t k,
                             const IndexRecord& entry, const NewFileEntry& file,
                             std::string& oldFile) {
  oldFile.clear();
  const std::string newName = PadRight(file.name, kNameLength);
  // An index entry without a master number shows master record 1 in the
  // browser; the replacement goes to the record the sysop saw there.
  const std::int32_t n = entry.masterRecord > 0 ? entry.masterRecord : 1;
  // An entry naming a record far past the end has only its own name to change.
  const bool inFile = IsMasterNumberInFile(db, n);
  MasterRecord master;
  if (FileError error = ReadMaster(db, n, master)) return error;
  const std::string oldName = TrimRight(master.name);
  const std::string oldPath = TrimRight(master.path);
  master.name = newName;
  master.size = file.size;
  // The record now stands for another file: its block is the new file's.
  StampNewBlock(master, file);
  if (inFile) {
    if (FileError error = WriteMaster(db, n, master)) return error;
  }
  RenameIndexName(table, k, PadRight(entry.name, kNameLength), newName);
  IndexRecord renamed = entry;
  renamed.name = newName;
  if (FileError error = WriteIndex(db, k, renamed)) return error;
  if (inFile && !Trim(file.description.substr(0, kDescriptionTextLength)).empty()) {
    DescriptionRecord description;
    if (FileError error = ReadDescription(db, n, description)) return error;
    description.text = PadRight(file.description, kDescriptionTextLength);
    if (FileError error = WriteDescription(db, n, description)) return error;
  }
  // A record path is a directory ending in a backslash; "None" names no file.
  if (!oldPath.empty() && oldPath.back() == '\\' && !oldName.empty()) oldFile = oldPath + oldName;
  return {};
}

// --- appending ---

void KnowNewFile(const DosSystem& dos, const std::string& directory, NewFileEntry& entry) {
  entry.extension.added = Now(dos.fixedClock);
  // The review may have read the file already.
  if (entry.availability == '-' || entry.extension.sha256) return;
  const std::optional<ContentHash> hash =
      HashHostFile(HostPathOf(dos, WithBackslash(directory) + TrimRight(entry.name)));
  if (!hash) return;
  entry.extension.crc32 = hash->crc32;
  entry.extension.sha256 = hash->sha256;
}

FileError AppendNewRecord(Database& db, const NewFileEntry& file, const RecordPlace& place,
                          MasterRecord& master, IndexRecord& index,
                          DescriptionRecord& description) {
  const std::int32_t position = db.indexCount + 1;
  const std::int32_t n = std::max(db.indexCount, db.masterCount) + 1;
  index.masterRecord = n;
  index.name = PadRight(file.name, kNameLength);
  index.area = place.area;
  master.name = PadRight(file.name, kNameLength);
  master.size = file.size;
  master.availability = file.availability;
  master.path = PadRight(place.path, kPathLength);
  // A block of its own, never what the caller's buffer held before.
  StampNewBlock(master, file);
  description.text = PadRight(file.description, kDescriptionTextLength);
  if (FileError error = WriteDescription(db, n, description)) return error;
  if (FileError error = WriteMaster(db, n, master)) return error;
  if (FileError error = WriteIndex(db, position, index)) return error;
  db.indexCount = position;
  db.masterCount = n;
  return {};
}

ImportOutcome ImportDirectory(Database& db, DosSystem& dos, IndexTable& table,
                              const std::string& scanDirectory, char availability,
                              const RecordPlace& place, const ImportPolicy& given,
                              Progress& progress,
                              const std::unordered_set<std::string>* alsoKnown) {
  ContentTable ownContents;
  ImportOutcome outcome;
  const ImportPolicy policy = WithContents(db, given, ownContents, outcome.error);
  if (outcome.error) return outcome;
  // The records appended since the table was read (by an earlier import).
  if ((outcome.error = RefreshIndexTable(db, table, true))) return outcome;
  if (!(outcome.refused = RefusedAreaPath(dos, scanDirectory)).empty()) return outcome;
  // An alias takes no name any record holds, whatever its area: copy and
  // move find a file's area by its name.
  const AliasNeighbours neighbours{&table, kAnyArea, ListingsNear(db, scanDirectory, place.area)};
  outcome.longNames = GiveDosNames(dos, scanDirectory, neighbours, policy.longNames, policy.dryRun,
                                   policy.minAgeSeconds);
  for (const auto& [name, seconds] : outcome.longNames.tooRecent)
    outcome.tooRecent.push_back({name, seconds});
  EventsOf(policy).LongNamesGiven(outcome.longNames);
  DirectoryScan scan(dos, scanDirectory, AreaOfKnownNames(policy, place));
  if ((outcome.searchFailure = scan.Start()) != DosError::none) return outcome;
  outcome.linksPassedOver = LinksPassedOver(dos, scanDirectory);
  AcceptedFiles accepted;
  if (alsoKnown) accepted.names = *alsoKnown;
  progress.Begin(JobStage::scanningDirectory, 0);
  // Takes a found file in; false when the pass must end.
  const auto take = [&](const FindEntry& found, const std::string& longName) {
    if (progress.StopRequested()) {
      outcome.stopped = true;
      return false;
    }
    if (IsTooRecent(dos, scanDirectory, found.name, policy, outcome)) return true;
    NewFileEntry entry;
    entry.name = PadRight(found.name, kNameLength);
    entry.size = found.size;
    if (found.fullSize > found.size) outcome.sizesCapped.emplace_back(found.name, found.fullSize);
    entry.availability = availability;
    entry.longName = longName;
    KnowNewFile(dos, scanDirectory, entry);
    outcome.error = Accept(db, table, policy, place, std::move(entry), accepted, outcome);
    return !outcome.error;
  };
  const auto& renamed = outcome.longNames.longNameOfAlias;
  while (std::optional<FindEntry> found = scan.Next(table, accepted.names, progress)) {
    // The renamed files come after the others, as the screens review them.
    if (renamed.count(TrimRight(found->name))) continue;
    if (!take(*found, "")) return outcome;
  }
  for (const RenamedFile& file : outcome.longNames.renamed) {
    FindEntry found;
    if (FindFirst(dos, found, scanDirectory + file.alias, attr::kArchive) != 0 ||
        IsKnownOrAccepted(table, accepted.names, found.name, AreaOfKnownNames(policy, place)))
      continue;
    if (!take(found, file.longName)) return outcome;
  }
  progress.End(JobStage::scanningDirectory);
  // An area's own files are known every night; only an upload's known
  // name is news.
  if (policy.knownInAnyArea)
    for (const std::string& name : scan.KnownNames())
      outcome.knownNames.push_back({TrimRight(name), AreaHoldingName(table, name)});
  AppendAccepted(db, dos, scanDirectory, accepted, place, policy.importDescriptions, policy,
                 outcome, progress);
  if (!outcome.error) outcome.error = SyncDatabase(db);
  return outcome;
}

std::optional<AreaListing> ListingOfArea(DosSystem& dos, const CurrentArea& area,
                                         const std::string& homePath) {
  AreaListing found;
  found.listing = TrimRight(area.listPath);
  if (!FileExists(dos, found.listing)) return std::nullopt;
  const int slash = FindCharFromRight(found.listing, "\\", 1);
  // A listing path without a directory lies in the current (start-up) directory.
  found.scanDirectory =
      slash > 0 ? found.listing.substr(0, static_cast<std::size_t>(slash)) : homePath;
  return found;
}

std::string RefusedAreaPath(const DosSystem& dos, std::string_view path) {
  if (LeadsOutOfDrive(dos, path))
    return std::string(path) + " leads out of its drive through a symbolic link";
  return "";
}

ImportOutcome ImportListing(Database& db, DosSystem& dos, IndexTable& table,
                            const AreaListing& listing, char onLineMark, const RecordPlace& place,
                            const ImportPolicy& given, Progress& progress,
                            const std::unordered_set<std::string>* alsoKnown) {
  ContentTable ownContents;
  ImportOutcome outcome;
  const ImportPolicy policy = WithContents(db, given, ownContents, outcome.error);
  if (outcome.error) return outcome;
  if ((outcome.error = RefreshIndexTable(db, table, true))) return outcome;
  ListingReader reader;
  if (int unreadable = reader.Open(dos, listing.listing)) {
    outcome.refused = "can't read " + listing.listing + ": " + ReasonOf(unreadable);
    return outcome;
  }
  progress.Begin(JobStage::readingListing, CountListingLines(dos, listing.listing));
  ListingScan scan = FindNewListedFiles(table, reader, progress, AreaOfKnownNames(policy, place));
  progress.End(JobStage::readingListing);
  outcome.passedOver = std::move(scan.passedOverNames);
  outcome.passedOverCount = scan.passedOver;
  outcome.unplacedCount = scan.unplacedLines;
  for (ListingNotice& notice : scan.notices)
    if (notice.kind == ListingNoticeKind::unplaced) outcome.unplacedLines.push_back(notice);
  AcceptedFiles accepted;
  if (alsoKnown) accepted.names = *alsoKnown;
  const ListingDirectory directory(dos, listing.scanDirectory);
  ListingReader second;
  second.Open(dos, listing.listing);
  ListedSlots slots(second, scan.slots);
  ListedLine listed;
  std::string description;
  while (slots.Next(listed, description)) {
    NewFileEntry entry;
    entry.description = std::move(description);
    entry.name = PadRight(listed.name, kNameLength);
    entry.size = 0;
    entry.availability = '-';
    if (std::optional<FindEntry> found = directory.Locate(listed.name)) {
      if (IsTooRecent(dos, listing.scanDirectory, found->name, policy, outcome)) continue;
      entry.name = PadRight(found->name, kNameLength);
      entry.size = found->size;
      entry.availability = onLineMark;
    }
    if (accepted.names.count(entry.name)) continue;  // listed twice
    KnowNewFile(dos, listing.scanDirectory, entry);
    if ((outcome.error = Accept(db, table, policy, place, std::move(entry), accepted, outcome)))
      return outcome;
  }
  AppendAccepted(db, dos, listing.scanDirectory, accepted, place, false, policy, outcome, progress);
  if (!outcome.error) outcome.error = SyncDatabase(db);
  return outcome;
}

namespace {

// The areas of a scope that the area file has, once each, in number order.
std::vector<int> AreasInScope(const ImportScope& scope, int areaCount) {
  std::vector<int> areas;
  for (int a = 1; a <= areaCount; ++a)
    if (scope.areas.empty() ||
        std::find(scope.areas.begin(), scope.areas.end(), a) != scope.areas.end())
      areas.push_back(a);
  return areas;
}

}  // namespace

std::vector<AreaImport> ImportAllAreas(Database& db, DosSystem& dos, const std::string& homePath,
                                       const ImportPolicy& given, Progress& progress,
                                       const ImportScope& scope) {
  // One table of the records' contents for every pass of the run.
  ContentTable contents;
  ImportPolicy policy = given;
  if (!policy.contents) policy.contents = &contents;
  const std::vector<int> areas = AreasInScope(scope, db.areaCount);
  std::vector<AreaImport> imports(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) imports[i].area = areas[i];
  ImportEvents& events = EventsOf(policy);
  IndexTable table;
  std::unordered_set<std::string> dryRunAdded;  // what a dry run's passes would have added
  const auto* alsoKnown = policy.dryRun ? &dryRunAdded : nullptr;
  auto failed = [&](const ImportOutcome& o) { return o.error || o.stopped; };
  if (FileError error = LoadIndexTable(db, table)) {
    imports.resize(1);
    imports[0].fromListing.error = error;
    events.PassDone(imports[0].area, true, imports[0].fromListing);
    return imports;
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (!(pass == 0 ? scope.listings : scope.directories)) continue;
    for (std::size_t i = 0; i < imports.size(); ++i) {
      const int a = imports[i].area;
      AreaRecord record;
      ImportOutcome& outcome = pass == 0 ? imports[i].fromListing : imports[i].fromDirectory;
      events.PassStarted(a, pass == 0);
      outcome.stopped = progress.StopRequested();
      if (!outcome.stopped) outcome.error = ReadArea(db, a, record);
      if (failed(outcome)) {
        events.PassDone(a, pass == 0, outcome);
        imports.resize(i + 1);
        return imports;
      }
      const CurrentArea area = DecodeCurrentArea(record);
      const char onLineMark = IsCdRomArea(area.cdRom) ? '@' : '+';
      const RecordPlace place{static_cast<std::int16_t>(a), area.filesPath};
      if (pass == 0) {
        outcome.refused = RefusedAreaPath(dos, TrimRight(area.listPath));
        if (!outcome.refused.empty()) continue;
        if (auto listing = ListingOfArea(dos, area, homePath))
          outcome = ImportListing(db, dos, table, *listing, onLineMark, place, policy, progress,
                                  alsoKnown);
      } else if (!Trim(area.filesPath).empty()) {
        outcome = ImportDirectory(db, dos, table, WithBackslash(TrimRight(area.filesPath)),
                                  onLineMark, place, policy, progress, alsoKnown);
      }
      if (alsoKnown)
        for (const ImportedFile& file : outcome.files)
          if (file.added) dryRunAdded.insert(PadRight(file.name, kNameLength));
      events.PassDone(a, pass == 0, outcome);
      if (failed(outcome)) {
        imports.resize(i + 1);
        return imports;
      }
    }
  }
  return imports;
}
