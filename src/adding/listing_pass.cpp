#include "adding/listing_pass.h"

#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "adding/file_review.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "fsys/plain_name.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/archive_description.h"
#include "platform/drives.h"
#include "platform/template.h"
#include "store/data_file.h"
#include "store/records.h"

namespace {

constexpr std::string_view kCheckMark = "\xFB";  // "√"

void Spin(State& s, int row) {
  const ColorPair& h = s.cfg.Window1Colors.highlight;
  s.con.SetColors(h.fg, h.bg);
  s.con.ShowCursor(false);
  s.con.Locate(row, 4);
  AdvanceSpinner(s);
}

// The spinner of the line count pass: a step per line.
class CountProgress : public Progress {
 public:
  explicit CountProgress(State& s) : s_(s) {}
  void Advance(std::int64_t, std::int64_t) override {
    Spin(s_, 5);
    s_.con.MaybePresent();
  }

 private:
  State& s_;
};

std::int64_t CountLines(State& s, const std::string& listing) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 5, 6, w.normal, "Reading FILES.BBS File.");
  CountProgress progress(s);
  const std::int64_t count = CountListingLines(s.dos, listing, progress);
  PrintAt(s.con, 5, 4, w.highlight, kCheckMark);
  return count;
}

// What the passes passed over, on the progress line of pass 1: names that
// are no DOS names, lines that belong to no file, and the listed files that
// are not next to the listing (entered off-line), counted as pass 2 meets them.
void ShowPassedOver(State& s, const ListingScan& scan, std::int64_t absent) {
  if (scan.passedOver == 0 && scan.unplacedLines == 0 && absent == 0) return;
  PrintAt(s.con, 6, 41, s.cfg.Window1Colors.highlight,
          FormatNumber("####", scan.passedOver) + " names" +
              FormatNumber("#####", scan.unplacedLines) + " lines" + FormatNumber("#####", absent) +
              " absent");
}

// The line counter, the memory figures and the spinner of pass 1.
class ListingProgress : public Progress {
 public:
  ListingProgress(State& s, AddingRun& run) : s_(s), run_(run) {}
  void Advance(std::int64_t steps, std::int64_t line) override {
    if (steps > 0) {
      Spin(s_, 6);
      return;
    }
    ShowAddingMemoryThrottled(s_, run_);
    PrintAt(s_.con, 6, 46, s_.cfg.Window1Colors.highlight, FormatNumber("##########", line));
    s_.con.MaybePresent();
  }

 private:
  State& s_;
  AddingRun& run_;
};

// Pass 1: a slot for every listed file the index does not know.
ListingScan FindNewFiles(State& s, AddingRun& run, const IndexTable& table,
                         const std::string& listing, std::int64_t lineCount) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 6, 6, w.normal,
          "Checking FILES.BBS For New Files.  Line            of            lines.");
  s.screens.spinnerPhase = 0;
  PrintAt(s.con, 6, 60, w.highlight, FormatNumber("##########", lineCount));
  ListingProgress progress(s, run);
  ListingReader reader;
  reader.Open(s.dos, listing);
  ListingScan scan = FindNewListedFiles(table, reader, progress);
  PrintAt(s.con, 6, 4, w.highlight, kCheckMark);
  PrintAt(s.con, 6, 41, w.normal, std::string(36, ' '));
  ShowPassedOver(s, scan, 0);
  return scan;
}

// Fills the reviewed file's name, stamp, size and availability from the
// directory next to the listing, or marks it off-line.
void LocateFile(State& s, const AddingRun& run, const std::string& name, ReviewedFile& file) {
  if (std::optional<FindEntry> found = LocateListedFile(s.dos, s.scanDirectory, name)) {
    file.entry = *found;
    file.availability = run.kind == AddKind::areaImport && IsCdRomArea(run.area.cdRom) ? '@' : '+';
    return;
  }
  file.entry = FindEntry{};
  file.entry.name = PadRight(name, 12);
  file.entry.dateText = std::string(8, ' ');
  file.entry.timeText = std::string(5, ' ');
  file.entry.size = 0;
  file.availability = '-';
}

// Pass 2: collects (area import) or reviews (interactive adding) the new files.
void CollectNewFiles(State& s, AddingRun& run, IndexTable& table, const std::string& listing,
                     const ListingScan& scan) {
  ClearNewFileList(run);
  run.newFiles.reserve(scan.slots.size());
  const bool review = run.kind == AddKind::interactive;
  if (review) {
    const ColorSet& w = s.cfg.Window1Colors;
    PrintAt(s.con, 7, 15, w.normal, "Available  File Name       Size      Date   Time ");
    PrintAt(s.con, 8, 15, w.normal, "~~~~~~~~~ ~~~~~~~~~~~~  ~~~~~~~~~~ ~~~~~~~~ ~~~~~");
  }
  ListingReader reader;
  reader.Open(s.dos, listing);
  ListedSlots listed(reader, scan.slots);
  ListedLine line;
  std::int64_t absent = 0;
  for (;;) {
    ShowAddingMemoryThrottled(s, run);
    s.con.MaybePresent();
    ReviewedFile file;
    if (!listed.Next(line, file.description)) break;
    LocateFile(s, run, line.name, file);
    // Listed twice: the second entry is passed over like a known file.
    if (InNewFileList(run, file.entry.name)) continue;
    if (file.availability == '-') ShowPassedOver(s, scan, ++absent);
    if (review)
      ReviewFile(s, run, table, file);
    else
      AppendNewFile(run, file);
  }
  EndPass(s, run);
}

// The listing and the scan directory of this operation; false when the
// listing does not exist.
bool FindListing(State& s, const AddingRun& run, std::string& listing) {
  if (run.kind == AddKind::interactive) {
    listing = s.scanDirectory + "FILES.BBS";
    if (FileExists(s.dos, listing)) return true;
    ShowAddingError(s, "Error!  A FILES.BBS file was not found in the",
                    "specified directory.                         ");
    return false;
  }
  listing = TrimRight(run.area.listPath);
  if (!FileExists(s.dos, listing)) return false;
  int slash = FindCharFromRight(listing, "\\", 1);
  // A listing path without a directory lies in the current (start-up) directory.
  s.scanDirectory = slash > 0 ? listing.substr(0, static_cast<std::size_t>(slash)) : s.HomePath();
  return true;
}

}  // namespace

void RunListingPass(State& s, AddingRun& run) {
  std::string listing;
  if (!FindListing(s, run, listing)) {
    run.aborted = true;
    return;
  }
  if (run.kind == AddKind::interactive) DrawSearchWindow(s);
  ShowPathLine(s, "");
  const std::int64_t lineCount = CountLines(s, listing);
  std::vector<std::string> asked;
  {
    ListingReader reader;
    reader.Open(s.dos, listing);
    asked = ListedNames(reader);
  }
  IndexTable& table = PassIndexTable(s, run, asked);
  const ListingScan scan = FindNewFiles(s, run, table, listing, lineCount);
  if (scan.slots.empty()) {
    ShowAddingError(s, "Error!  All files in the specified directory ",
                    "allready exist, or no new files were found.  ");
    run.aborted = true;
    return;
  }
  CollectNewFiles(s, run, table, listing, scan);
}
