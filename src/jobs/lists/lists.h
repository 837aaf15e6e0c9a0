// The lists: the area totals, the three catalogue lists for callers (all
// files, on-line files, off-line files) and every area's FILES.BBS for the
// BBS software.
//
// A visit loads a ListsSource once (the database read whole, the totals, the
// F'Req directories) and writes any of the lists from it. Every list is
// written beside its old file and renamed over it only when complete, so a
// list that cannot be written leaves the old one as it was. The jobs never
// ask anything themselves: where the policy says ask, they ask their face.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "jobs/decision.h"
#include "jobs/lists/lists_database.h"
#include "jobs/progress.h"
#include "platform/drives.h"
#include "store/config_file.h"
#include "store/database.h"

enum class ListKind { all, onLine, offLine };

// The outputs of the lists function, in the order "make all lists" writes
// them.
enum class ListOutput { allList, filesBbs, onLineList, offLineList };

// What every list of one visit reads.
struct ListsSource {
  ListsDatabase db;
  std::vector<AreaTotals> areaTotals;  // [a] for areas 1 to areaCount; [0] unused
  AreaTotals grandTotals;
  // The file-requestable directories, each a line of the F'Req file
  // (configuration item 8) followed by a backslash; loaded by the first
  // catalogue list of a visit that finds them (LoadFreqDirectories).
  std::vector<std::string> freqDirectories;
  std::unordered_set<std::string> freqLookup;
};

// What the lists read besides the database.
struct ListsInput {
  const Database& db;
  DosSystem& dos;        // the drives, and the clock for the list date
  const Config& cfg;     // BBS and sysop names, list names, F'Req file and notes
  std::string homePath;  // the start-up directory, ending with a backslash
};

struct ListsPolicy {
  // The catalogue lists show the files of CD-ROM areas (otherwise one line
  // says they are not listed).
  bool includeCdRomFiles = false;
  // A listing whose first directory level below the drive's root is
  // missing: the directory chain is created (yes), or the area is left
  // without a listing (no).
  Decision createListDirectories = Decision::ask;
  // Every list is made and every event told as in a real run, but nothing
  // is written: no list, no FILES.BAK, no directory.
  bool dryRun = false;
};

// An error met while writing: the two lines of its message.
struct ListError {
  std::string line1, line2;
};

struct ListsOutcome {
  int listsWritten = 0;
  std::vector<std::string> written;  // the DOS paths of the lists written
  std::vector<ListError> errors;     // every list not written, in order
  // A directory of a listing chain could not be made: the FILES.BBS run
  // ended there (the lists function ends with it).
  bool endedOnDirectory = false;
  FileError error;  // a data file that could not be read; the run ended
  // The face asked for a stop: the listings of the areas before it are
  // written, a catalogue list being written is left as it was.
  bool stopped = false;
};

// Hears of the steps of a lists run and answers its questions.
class ListsFace {
 public:
  virtual ~ListsFace() = default;
  // An error of the run, when it is met (it is also kept in the outcome).
  virtual void ErrorMet(const ListError& error) { (void)error; }
  // FILES.BBS: the listing of the area (its description, 64 characters) is
  // about to be written.
  virtual void AreaStarted(int area, const std::string& description) {
    (void)area;
    (void)description;
  }
  // True creates the listing's missing directory chain; false leaves the
  // area without a listing.
  virtual bool CreateListDirectories(const std::string& listPath) {
    (void)listPath;
    return false;
  }
  // The first directory level of the listing is missing: its chain is now
  // created (create), or the area is left without a listing; said once the
  // policy or CreateListDirectories has decided.
  virtual void ListDirectoryMissing(const std::string& listPath, bool create) {
    (void)listPath;
    (void)create;
  }
  // A directory of the chain could not be made; the run ends after this.
  virtual void DirectoryFailed(const std::string& listPath) { (void)listPath; }
  // Asked before each area: true ends the run there (ListsOutcome::stopped).
  virtual bool StopRequested() { return false; }
  // The listing has no write permission: it is the sysop's, left as it is.
  virtual void ListingKept(const std::string& listPath) { (void)listPath; }
  // An output of WriteLists is done: its events were all told before this.
  virtual void OutputFinished(ListOutput output, const ListsOutcome& outcome) {
    (void)output;
    (void)outcome;
  }
};

// A face that shows nothing and refuses every question.
ListsFace& NoListsFace();

// Why a catalogue list of this kind may not be called name (trimmed, any
// case): it is one of the program's own files or the name of another of
// the lists in cfg (of the lists before it only, unless all). "" when it
// may.
std::string ListNameConflict(const Config& cfg, ListKind kind, std::string_view name,
                             bool all = true);

// What a listing path names that no FILES.BBS may replace: one of the data
// files, the configuration or a catalogue list ("CORVDATA.BBS", "the
// all-files list"); "" for none.
std::string ListingPathConflict(const ListsInput& in, const std::string& listPath);

// Adds one file's size to a running kilobyte total: the total plus size / 1000,
// rounded to the nearest whole number with an exact half going to the even
// neighbour (so the rounding happens at every file, on the running total).
std::int64_t AddKbytes(std::int64_t kbytes, std::int32_t size);

// Fills the source's totals from its database in one pass over each area's
// files in index order. Every file an index entry of areas 1 to areaCount
// points to is counted, but for deleted records (left out of every list).
//
// Progress: stage countingTotals; one step per area as it begins (figure:
// the area), and a figure-only Advance(0, files) every 4096 files of an area.
void ComputeAreaTotals(ListsSource& source, int areaCount, Progress& progress);

// Loads the F'Req directories when the list is still empty. A missing or
// unreadable file, or an empty item 8, leaves it empty, so that no area is
// file-requestable and the next list tries again.
void LoadFreqDirectories(ListsSource& source, DosSystem& dos, const Config& cfg);

// True when some area of the area file is a CD-ROM area.
FileError HasCdRomArea(const Database& db, bool& any);

// Writes the list of a kind to its configured name (item 4, 5 or 6) in the
// home path, replacing the old list whole. A name that is empty or not a
// plain file name, and a list that cannot be written, are errors (the old
// list is kept). The F'Req directories are loaded first when needed.
ListsOutcome WriteCatalogueList(const ListsInput& in, ListsSource& source, ListKind kind,
                                const ListsPolicy& policy, ListsFace& face);

// Writes each area's listing at its listPath, keeping the previous one as
// FILES.BAK in the same directory. A CD-ROM area whose listing lies in its
// own files directory (on the CD) is skipped. A listing that cannot be
// written is an error and its old file stays; the other areas are still
// written.
ListsOutcome WriteAllFilesBbs(const ListsInput& in, const ListsSource& source,
                              const ListsPolicy& policy, ListsFace& face);

// Writes the outputs in the order given, each as the writers above write
// it, and ends after an output that met a data file error or ended on a
// directory: the outputs after it are not written. The face hears each
// output's events in turn, then OutputFinished. Returns the outcome of
// every output tried.
//
// Several outputs are written in one pass over the areas and their files
// when nothing needs asking on the way (the policy decides the listing
// directories) and no output writes a file another one writes or reads;
// the face then hears each output's events once the pass is over.
// Otherwise each output has a pass of its own.
std::vector<ListsOutcome> WriteLists(const ListsInput& in, ListsSource& source,
                                     const std::vector<ListOutput>& outputs,
                                     const ListsPolicy& policy, ListsFace& face);
