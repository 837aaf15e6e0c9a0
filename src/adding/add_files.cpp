#include "adding/add_files.h"

#include <optional>

#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "adding/file_review.h"
#include "adding/listing_pass.h"
#include "adding/long_name_review.h"
#include "console/editing_help.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "jobs/adding/adding.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

// The opening dialogue: false after Esc, otherwise the source is chosen.
bool ChooseSource(State& s, AddingRun& run) {
  const ColorSet& h = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 10, 16, 52, 7, h.normal.fg, h.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.ShowCursor(false);
  s.con.SetColors(h.normal.fg, h.normal.bg);
  PrintLines(s.con, 11, 18,
             {"Corvantile allows you to add new files from a",
              "specified path or from an existing FILES.BBS", "file."});
  s.con.Locate(15, 18);
  PrintPieces(s.con, h, false,
              {"Add from ", "D", "irectory, ", "F", "ILES.BBS, or ", "ESC ", "to exit."});
  ShowAddingMemory(s);
  s.con.SetPages(3, 3);
  // Ends at Esc, D or F; other keys beep and ask again with run.source untouched.
  for (;;) {
    KeyCode k = GetKey(s, {h.normal, 3, 3});
    if (k == key::kEsc) return false;
    if (k == 'D' || k == 'd') {
      run.source = AddSource::directory;
      return true;
    }
    if (k == 'F' || k == 'f') {
      run.source = AddSource::listing;
      return true;
    }
    s.con.Beep();
  }
}

// The path prompt: false after Esc or an empty answer; otherwise the scan
// directory is set.
bool AskForPath(State& s, const AddingRun& run) {
  const ColorSet& w = s.cfg.Window1Colors;
  DrawWindow(s.con, 10, 7, 68, 5, w.normal.fg, w.normal.bg, FrameStyle::singleLine, 3, 2);
  s.con.SetPages(3, 3);
  if (run.source == AddSource::directory) {
    PrintAt(s.con, 11, 9, w.normal,
            "      Enter The Full Path To Files That Need To Be Added       ");
    PrintAt(s.con, 12, 9, w.normal,
            "                     Or Press ESC To Exit                      ");
  } else {
    PrintAt(s.con, 11, 9, w.normal,
            "    Enter The Full Path To FILES.BBS That Needs To Be Added    ");
    PrintAt(s.con, 12, 9, w.normal,
            "                      Or Press ESC To Exit                     ");
  }
  ShowEditingHelp(s);
  // The path offered: the start-up drive and directory.
  std::string field = PadRight(s.HomePath(), 64);
  s.con.Locate(13, 9);
  std::string typed = KeyIn(s, "ALL", field, {Reversed(w.highlight), 3, 3});
  // Returns before s.scanDirectory is assigned, so leaving the prompt keeps the earlier directory.
  if (Trim(typed).empty()) return false;
  s.scanDirectory = NormalizeDirectory(typed);
  if (IsDiskettePath(s.scanDirectory)) ShowDisketteReminder(s, 3, 2);
  return true;
}

void ShowSearchError(State& s, DosError code) {
  std::string_view message = "Error! An unknown type error has occurred. ";
  if (code == DosError::invalidPattern) message = "Error!  A program error occurred.            ";
  if (code == DosError::fileNotFound) message = "Error!  Specified path is invalid.           ";
  if (code == DosError::noMoreFiles) message = "Error!  No files found.                      ";
  ShowAddingError(s, message, "");
  const ColorPair& n = s.cfg.Window1Colors.normal;
  for (int row = 10; row <= 17; ++row)
    PrintAt(s.con, row, 16, ColorPair{n.bg, n.bg}, std::string(55, ' '));
}

void ShowPassHeader(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 7, 15, w.normal, "Available  File Name       Size      Date   Time ");
  PrintAt(s.con, 8, 15, w.normal, "~~~~~~~~~ ~~~~~~~~~~~~  ~~~~~~~~~~ ~~~~~~~~ ~~~~~");
}

// What the pass has passed over so far, on its progress line: uploads that
// are symbolic links (no files, never offered) and, in an Add from an upload
// directory, uploads whose names a record holds already (an area's Import
// passes over its own files, which says nothing).
void ShowPassedOver(State& s, std::size_t links, std::size_t known) {
  std::string text;
  if (known == 0) {
    if (links == 0) return;
    text = Counted(links, "link", "links") + " passed over (not files)";
  } else if (links == 0) {
    text = Counted(known, "known name", "known names") + " passed over";
  } else {
    text = Counted(links, "link", "links") + ", " + std::to_string(known) + " known passed over";
  }
  PrintAt(s.con, 5, 41, s.cfg.Window1Colors.highlight, text.substr(0, 34));
}

// The spinner of row 5 turns once per directory entry.
class DirectoryProgress : public Progress {
 public:
  explicit DirectoryProgress(State& s) : s_(s) {}
  void Advance(std::int64_t, std::int64_t) override {
    const ColorSet& w = s_.cfg.Window1Colors;
    s_.con.SetColors(w.highlight.fg, w.highlight.bg);
    s_.con.Locate(5, 4);
    AdvanceSpinner(s_);
    s_.con.MaybePresent();
  }

 private:
  State& s_;
};

char AvailabilityOfFound(const AddingRun& run) {
  return run.kind == AddKind::areaImport && IsCdRomArea(run.area.cdRom) ? '@' : '+';
}

}  // namespace

void RunDirectoryPass(State& s, AddingRun& run) {
  const ColorSet& w = s.cfg.Window1Colors;
  ShowPathLine(s, "*.*");
  ClearNewFileList(run);
  int count = CountFiles(s.dos, s.scanDirectory + "*.*", attr::kArchive);
  if (count > 0) run.newFiles.reserve(static_cast<std::size_t>(count));
  run.deletionQueue.clear();
  ShowPassHeader(s);
  ShowAddingMemory(s);
  DirectoryScan scan(s.dos, s.scanDirectory);
  const DosError failure = scan.Start();
  PrintAt(s.con, 5, 6, w.normal, "Checking DIRECTORY For New Files.");
  s.screens.spinnerPhase = 0;
  // A directory of long-named files only has files to review all the same.
  const bool onlyLongNames = failure == DosError::noMoreFiles && HoldsLongNamedFiles(s);
  if (failure != DosError::none && !onlyLongNames) {
    ShowSearchError(s, failure);
    run.aborted = true;
    return;
  }
  const std::size_t links = LinksPassedOver(s.dos, s.scanDirectory).size();
  ShowPassedOver(s, links, 0);
  const bool tellKnown = run.kind == AddKind::interactive;
  std::size_t knownShown = 0;
  IndexTable& table = PassIndexTable(s, run, scan.Names());
  // An import over every area reads the records' contents once, as it
  // reads the index once; the records it appends are told to the table.
  if (!run.keepIndexTable || !run.contents.loaded()) EndOnFileError(s, run.contents.Load(s.db));
  DirectoryProgress progress(s);
  ReviewedFile file;
  const auto tellKnownNames = [&] {
    if (!tellKnown || scan.KnownNames().size() == knownShown) return;
    knownShown = scan.KnownNames().size();
    ShowPassedOver(s, links, knownShown);
  };
  while (std::optional<FindEntry> found = scan.Next(table, run.newFileNames, progress)) {
    tellKnownNames();
    file.entry = *found;
    file.availability = AvailabilityOfFound(run);
    ReviewFile(s, run, table, file);
  }
  tellKnownNames();
  ReviewLongNamedFiles(s, run, table, AvailabilityOfFound(run));
  EndPass(s, run);
}

void AddFiles(State& s, AddingRun& run) {
  s.screens.underPage = 2;
  run.aborted = false;
  ClearNewFileList(run);
  run.deletionQueue.clear();
  if (run.kind == AddKind::interactive) {
    if (!ChooseSource(s, run) || !AskForPath(s, run)) {
      run.aborted = true;
      return;
    }
    if (run.source == AddSource::directory) {
      DrawSearchWindow(s);
      RunDirectoryPass(s, run);
    } else {
      RunListingPass(s, run);
    }
    return;
  }
  if (run.source == AddSource::listing) {
    RunListingPass(s, run);
    return;
  }
  // An area without a files directory has nothing to scan; the root of the
  // current drive is not its directory.
  if (Trim(run.area.filesPath).empty()) {
    run.aborted = true;
    return;
  }
  s.scanDirectory = WithBackslash(TrimRight(run.area.filesPath));
  RunDirectoryPass(s, run);
}
