// Adding new files: finding the files the index does not know (in a
// directory or in a FILES.BBS listing), the duplicate check, and appending
// the accepted files as new records.
//
// The interactive review stays in the screens: they ask these functions for
// the next decision point (the next new file of a directory, the next index
// entry that may be a duplicate) and act on the sysop's answer. A batch run
// (ImportNewFiles) answers from a policy instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "jobs/adding/content_table.h"
#include "jobs/adding/known_files.h"
#include "jobs/adding/listing_lines.h"
#include "jobs/adding/long_name_pass.h"
#include "jobs/adding/new_file_entry.h"
#include "jobs/progress.h"
#include "platform/archive.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "store/areas.h"
#include "store/database.h"

// --- the accepted files ---

// The files one pass accepted, in order, with their 12-character names: a
// file accepted once (listed twice, or seen twice under one DOS name) is
// passed over after.
struct AcceptedFiles {
  std::vector<NewFileEntry> files;
  std::unordered_set<std::string> names;
};

// True when the name (blank-padded to 12 here) is known to the index as a
// directory file of the area (IsKnownDirectoryFile) or was accepted already.
bool IsKnownOrAccepted(const IndexTable& table, const std::unordered_set<std::string>& accepted,
                       std::string_view name12, std::int16_t area = kAnyArea);

// --- the directory source ---

// One pass over the files of a directory (its ordinary files, "*.*"), in the
// directory's own order: a decision point per new file.
class DirectoryScan {
 public:
  // The scan directory ends with a backslash. A file is known when a record
  // of the area holds its name (kAnyArea: any record, for an upload
  // directory).
  DirectoryScan(DosSystem& dos, std::string scanDirectory, std::int16_t area = kAnyArea);

  // Begins the pass: none, or why the directory search failed (fileNotFound
  // for a path that does not exist, accessDenied for a directory that cannot
  // be read, noMoreFiles when it holds no files, invalidPattern otherwise).
  DosError Start();

  // The 12-character names of every entry the pass will go through, once
  // it has started: the names it will ask the index about.
  const std::vector<std::string>& Names() const { return names_; }

  // The next file that is neither known nor accepted; nullopt at the end.
  // Progress: one step per directory entry examined (the figure: entries
  // so far), before it is tested.
  std::optional<FindEntry> Next(const IndexTable& table,
                                const std::unordered_set<std::string>& accepted,
                                Progress& progress);

  // The names the pass went over because a record holds them (FILES.BBS,
  // FILES.BAK and the files accepted already aside), in order.
  const std::vector<std::string>& KnownNames() const { return known_; }

 private:
  DosSystem& dos_;
  std::string scanDirectory_;
  FindEntry entry_;
  std::vector<std::string> names_;
  std::vector<std::string> known_;
  std::int16_t area_ = kAnyArea;
  bool started_ = false;
  bool ended_ = false;
  std::int64_t examined_ = 0;
};

// --- the listing source ---

// A new file of the listing: the number of its file line and how many
// continuation lines belong to it.
struct ListingSlot {
  std::int32_t line = 0;
  std::int32_t continuations = 0;
};

struct ListingScan {
  std::vector<ListingSlot> slots;            // every listed file the index does not know
  std::int64_t passedOver = 0;               // listed names that are no DOS names
  std::vector<std::string> passedOverNames;  // those names, in listing order (the first ones)
  std::int64_t unplacedLines = 0;            // lines with text that belong to no file
  std::vector<ListingNotice> notices;        // both kinds, in listing order (the first ones)
};

// The first pass over a listing, opened for it. Progress: Advance(0, h) as
// line h is taken up, then Advance(1, h) when it is a file line. A listed
// name is known when a record of the area holds it (kAnyArea: any record).
ListingScan FindNewListedFiles(const IndexTable& table, ListingReader& reader, Progress& progress,
                               std::int16_t area = kAnyArea);

// The names a listing pass asks the index about: each listed file's name,
// as listed and in capitals (the name of the file found next to the
// listing), from a reader opened for it.
std::vector<std::string> ListedNames(ListingReader& reader);

// The listed files at the slots of pass 1, in order, from a reader opened
// again for a second pass: the next slot's name and description (512
// characters: the first line's text, then the continuation lines, at most
// ten, each with "+" in front unless it has one). False when the listing
// has no more of them.
class ListedSlots {
 public:
  ListedSlots(ListingReader& reader, const std::vector<ListingSlot>& slots)
      : reader_(reader), slots_(slots) {}
  bool Next(ListedLine& listed, std::string& description512);

 private:
  ListingReader& reader_;
  const std::vector<ListingSlot>& slots_;
  std::size_t next_ = 0;
};

// Where a listed file lies: the directory entry next to the listing (only a
// plain name is looked for) or, with nullopt, nowhere: it is off-line.
std::optional<FindEntry> LocateListedFile(DosSystem& dos, const std::string& scanDirectory,
                                          const std::string& name);

// The files of the directory next to a listing, read in one pass, so that
// the listed files of a long listing are each found by a look-up rather
// than a search of the whole directory per name. Answers as
// LocateListedFile does.
class ListingDirectory {
 public:
  ListingDirectory(DosSystem& dos, const std::string& scanDirectory);
  std::optional<FindEntry> Locate(const std::string& name) const;

 private:
  // By the name in capitals, trailing blanks removed.
  std::unordered_map<std::string, FindEntry> files_;
};

// --- the duplicate check ---

// The index positions (up to indexCount, in order) whose entries share the
// new name's first four characters, as the index holds them now (the table
// only proposes; each entry is read again). With a limit only the first
// `limit` proposed are read, count receives how many the table holds, and
// names the names of the positions (trailing blanks removed) as read.
FileError FindPossibleDuplicates(const Database& db, const IndexTable& table,
                                 std::string_view name12, std::vector<std::int32_t>& positions,
                                 std::size_t limit = SIZE_MAX, std::int32_t* count = nullptr,
                                 std::vector<std::string>* names = nullptr);

// Gives the record of index position k the new file's name and size, and its
// description when the new one is not blank; a record far past the end of
// the master file (a damaged entry, IsMasterNumberInFile) is not written,
// only the entry's name changes. entry is index position k as
// read; oldFile receives the replaced record's file (path and old name) when
// the record names one, "" otherwise. The table follows the rename.
FileError ReplaceWithNewFile(Database& db, IndexTable& table, std::int32_t k,
                             const IndexRecord& entry, const NewFileEntry& file,
                             std::string& oldFile);

// --- appending ---

// Where the appended records belong.
struct RecordPlace {
  std::int16_t area = 0;
  std::string path = "None";  // the records' path, padded to 64
};

// Dates the entry's block-to-be now and, for a file that is there (not
// off-line) in the directory and can be read, gives it the file's CRC-32 and
// SHA-256 from one read of the file, unless it holds them already.
void KnowNewFile(const DosSystem& dos, const std::string& directory, NewFileEntry& entry);

// Writes one description, master and index record for the file: the index
// entry at indexCount + 1, the master and description record after every
// record in use (max(indexCount, masterCount) + 1), the index entry last so
// that an interruption leaves at most an unused record past the index. Both
// counts follow. master, index and description are the working records: the
// fields the append sets are set, every other byte is written as they hold
// it (the screens pass their shared buffers), but the reserved bytes: they
// get a block of the record's own (the entry's, dated now when it has no
// date).
FileError AppendNewRecord(Database& db, const NewFileEntry& file, const RecordPlace& place,
                          MasterRecord& master, IndexRecord& index, DescriptionRecord& description);

// What to do with a new file whose first four characters an index entry
// shares.
enum class DuplicatePolicy { keepBoth, skipNew };

struct ImportedFile;
struct ImportOutcome;

// Hears of a batch import as it goes, so that what it did can be told the
// moment it happens (a log that a kill cuts short still tells the truth).
class ImportEvents {
 public:
  virtual ~ImportEvents() = default;
  // ImportAllAreas begins one source of an area.
  virtual void PassStarted(int area, bool fromListing) {
    (void)area;
    (void)fromListing;
  }
  // A new file's fate is settled: left out as a duplicate (when found), or
  // its record written (then written is true).
  virtual void FileSettled(const ImportedFile& file) { (void)file; }
  // A directory pass has given its long-named files their DOS names (or
  // left them, as its policy says), before it looks for new files.
  virtual void LongNamesGiven(const LongNamePass& pass) { (void)pass; }
  // ImportAllAreas is done with one source of an area, however it ended.
  virtual void PassDone(int area, bool fromListing, const ImportOutcome& outcome) {
    (void)area;
    (void)fromListing;
    (void)outcome;
  }
};

struct ImportPolicy {
  DuplicatePolicy duplicates = DuplicatePolicy::keepBoth;
  ImportEvents* events = nullptr;  // none: nothing is told
  // Descriptions of files found in a directory come from their archives'
  // FILE_ID.DIZ or DESC.SDI (jobs/adding/archive_description.h).
  bool importDescriptions = true;
  std::string scratchDir;  // for ARJ archives
  // A file found in a directory (or next to a listing) modified less than
  // this many seconds ago may still be arriving: it is passed over and
  // stays new for the next pass. 0 takes every file (the screens).
  std::int64_t minAgeSeconds = 0;
  // Every file is decided and reported as in a real run, but no record is
  // written.
  bool dryRun = false;
  // An upload directory (add): a name any record holds is known, and passed
  // over, since copy and move take the upload to the area of its name. An
  // area's own directory or listing (import): a name is known when a record
  // of that area holds it; one held only in other areas is added.
  bool knownInAnyArea = false;
  // The records known by their content, shared by the passes of one run
  // (none: each pass reads its own).
  ContentTable* contents = nullptr;
  // What a directory pass does with files whose names are no DOS names.
  LongNameAction longNames = LongNameAction::skip;
};

// A file passed over because it was modified too recently.
struct RecentFile {
  std::string name;          // as found, without trailing blanks
  std::int64_t seconds = 0;  // since it was modified
};

// How many of the index names a new file shares its first four characters
// with a batch import names (a CD-ROM of numbered files shares them with
// every record of its area).
inline constexpr std::size_t kNamedDuplicates = 5;

// A new file of a batch import and what became of it.
struct ImportedFile {
  std::string name;  // as it is added, without trailing blanks
  char availability = '+';
  // The archive member its description came from ("" for none; a file of
  // a listing has the listing's description).
  std::string member;
  // The index names that share its first four characters, in index order:
  // the first kNamedDuplicates of them, of `duplicates` in all.
  std::vector<std::string> duplicateOf;
  std::int32_t duplicates = 0;
  bool added = false;       // false: left out as a duplicate
  bool written = false;     // its record is in the database
  bool unreadable = false;  // on-line, but the file cannot be read
  // The lowest other area whose records hold the same name, 0 for none.
  std::int16_t alsoInArea = 0;
  // The record whose file has the same content ("GAMES\DOOM19S.ZIP"), or "".
  std::string sameContentAs;
};

// A name passed over because a record holds it, and the area of that record.
struct KnownName {
  std::string name;  // as found
  std::int16_t area = 0;
};

struct ImportOutcome {
  DosError searchFailure = DosError::none;  // why the directory search failed
  std::int32_t recordsAdded = 0;
  std::vector<std::string> skippedAsDuplicates;  // names, as found
  std::vector<ImportedFile> files;               // every new file, in order
  // Listed names that are no DOS names, passed over (a listing only).
  std::vector<std::string> passedOver;
  // The long-named files of a directory pass: renamed, left or unmappable.
  LongNamePass longNames;
  // Uploads that are symbolic links, passed over as no files (a directory only).
  std::vector<std::string> linksPassedOver;
  // Why the area's listing or directory was not read ("" when it was): a
  // path leading out of its drive, a listing that is no regular file. The
  // area's error; the other areas go on.
  std::string refused;
  // What else a listing pass passed over: lines that belong to no file.
  std::vector<ListingNotice> unplacedLines;
  std::int64_t unplacedCount = 0;    // all of them, also those not kept
  std::int64_t passedOverCount = 0;  // all names that are no DOS names
  // Files younger than the policy's minimum age, in the order met.
  std::vector<RecentFile> tooRecent;
  // ARJ archives that got no description as the host has no arj.
  int withoutArjProgram = 0;
  // ARJ archives that got no description as the scratch directory is gone.
  int withoutScratchDirectory = 0;
  // Archives whose description read met a limit: file name and what it met.
  std::vector<std::pair<std::string, ArchiveLimitHits>> archiveLimits;
  // Files of 2 GiB and more, whose records hold the largest size they can:
  // name and bytes.
  std::vector<std::pair<std::string, std::int64_t>> sizesCapped;
  // Uploads passed over because a record holds their names (a directory
  // pass with knownInAnyArea only).
  std::vector<KnownName> knownNames;
  FileError error;
  // The progress asked for a stop: the record in hand was finished, the
  // files after it were not added.
  bool stopped = false;
};

// Adds every new file of a directory (on-line, or '@' for a CD-ROM area's
// directory) as records of the place, without review: the batch form of
// the directory source. The table first takes in the records appended since
// it was read (RefreshIndexTable). The files are collected first and appended after the
// pass, in the directory's order, as the screens do.
//
// alsoKnown (12-character names) are taken as known besides the table's:
// the files a dry run's earlier passes would have added.
ImportOutcome ImportDirectory(Database& db, DosSystem& dos, IndexTable& table,
                              const std::string& scanDirectory, char availability,
                              const RecordPlace& place, const ImportPolicy& policy,
                              Progress& progress,
                              const std::unordered_set<std::string>* alsoKnown = nullptr);

// The listing of an area and the directory its listed files lie in: the
// area's listPath, and its directory (the home path for a listing path
// without one); nullopt when the listing does not exist.
struct AreaListing {
  std::string listing;
  std::string scanDirectory;
};
std::optional<AreaListing> ListingOfArea(DosSystem& dos, const CurrentArea& area,
                                         const std::string& homePath);

// Why a path an area names cannot be used ("" when it can): one that leads
// out of its drive through a symbolic link.
std::string RefusedAreaPath(const DosSystem& dos, std::string_view path);

// Adds every new file of a listing as records of the place, without review:
// the batch form of the listing source. A listed file found next to the
// listing is on-line (onLineMark: '+', or '@' for a CD-ROM area), any other
// off-line; descriptions come from the listing. Progress as
// FindNewListedFiles.
ImportOutcome ImportListing(Database& db, DosSystem& dos, IndexTable& table,
                            const AreaListing& listing, char onLineMark, const RecordPlace& place,
                            const ImportPolicy& policy, Progress& progress,
                            const std::unordered_set<std::string>* alsoKnown = nullptr);

struct AreaImport {
  int area = 0;
  ImportOutcome fromListing, fromDirectory;
};

// Which part of the editor's Import a batch import runs: the areas (none
// named: every area) and the sources.
struct ImportScope {
  std::vector<int> areas;  // in any order; each is run once, in number order
  bool listings = true;
  bool directories = true;
};

// The batch form of the editor's Import: every area's listing, then every
// area's files directory (an area without one is left out), each into
// records of the area and its files path; the scope may narrow it to some
// areas or one source. Stops at the first data file error, or when the
// progress asks for a stop (in the last element's outcomes).
//
// Progress: per listing, stage readingListing (the line as the figure);
// per directory, stage scanningDirectory (one step per entry); then stage
// appending, one step per new record.
std::vector<AreaImport> ImportAllAreas(Database& db, DosSystem& dos, const std::string& homePath,
                                       const ImportPolicy& policy, Progress& progress,
                                       const ImportScope& scope = {});
