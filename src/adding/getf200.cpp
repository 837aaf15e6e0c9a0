/*
 * Runs an adding operation from the opening questions to the end of the directory scan. AddFiles
 * resets the results, then either asks for source and path or takes the path from the current
 * area, and starts the matching pass. The choices travel through s.adding: ChooseSource sets the
 * source, AskForPath reads it for its wording and sets scanDirectory, and the pass builds its
 * search pattern from that. RunDirectoryPass hands each unknown file to ReviewFile and finishes
 * with EndPass, except when the search finds nothing.
 */
#include "adding/getf200.h"

#include <filesystem>

#include "adding/addscreen.h"
#include "adding/knownfiles.h"
#include "adding/listing.h"
#include "adding/review.h"
#include "console/cp437.h"
#include "console/edhp200.h"
#include "console/getkey.h"
#include "console/keyin.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "shell/scrn200.h"
#include "shell/state.h"
#include "store/records.h"

namespace {

// The opening dialogue: false after Esc, otherwise the source is chosen.
bool ChooseSource(State& s) {
  const ColorSet& h = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 10, 16, 52, 7, h.normal.fg, h.normal.bg, kDoubleFrame, 3, 2);
  PrintAt(s.con, 11, 18, h.normal, "Corvantile allows you to add new files from a");
  PrintAt(s.con, 12, 18, h.normal, "specified path or from an existing FILES.BBS");
  PrintAt(s.con, 13, 18, h.normal, "file.");
  PrintAt(s.con, 15, 18, h.normal, "Add from ");
  PrintAt(s.con, 15, 27, h.highlight, "D");
  PrintAt(s.con, 15, 28, h.normal, "irectory, ");
  PrintAt(s.con, 15, 38, h.highlight, "F");
  PrintAt(s.con, 15, 39, h.normal, "ILES.BBS, or ");
  PrintAt(s.con, 15, 52, h.highlight, "ESC ");
  PrintAt(s.con, 15, 56, h.normal, "to exit.");
  ShowAddingMemory(s);
  s.con.SetPages(3, 3);
  for (;;) {
    KeyCode k = GetKey(s, h.normal.fg, h.normal.bg, 3, 3, 1);
    if (k == key::kEsc) return false;
    if (k == 'D' || k == 'd') {
      s.adding.source = AddSource::directory;
      return true;
    }
    if (k == 'F' || k == 'f') {
      s.adding.source = AddSource::listing;
      return true;
    }
    // Any other key only beeps, so the loop ends with a choice or with Esc.
    s.con.Beep();
  }
}

// The path prompt: false after Esc or an empty answer; otherwise the scan
// directory is set.
bool AskForPath(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  DrawWindow(s.con, 10, 7, 68, 5, w.normal.fg, w.normal.bg, kSingleFrame, 3, 2);
  s.con.SetPages(3, 3);
  // Set on each call, so a path typed in an earlier operation is not offered again.
  s.adding.proposedPath = s.HomePath();
  if (s.adding.source == AddSource::directory) {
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
  std::string field = PadRight(s.adding.proposedPath, 64);
  s.con.Locate(13, 9);
  std::string typed = KeyIn(s, "ALL", field, w.highlight.bg, w.highlight.fg, 3, 3, 1);
  // Returns before scanDirectory is assigned, so a cancelled prompt leaves the previous directory
  // in place.
  if (Trim(typed).empty()) return false;
  s.adding.scanDirectory = NormalizeDirectory(typed);
  if (IsDiskettePath(s.adding.scanDirectory)) ShowDisketteReminder(s, 3, 2);
  return true;
}

// The failure code of an unsuccessful search, in the DOS directory search's
// terms: 2 for a path that does not exist, 18 when it holds no files.
int SearchFailureCode(State& s, int findResult) {
  // Only 18 is ambiguous, so other codes pass through unchanged. For 18 the host directory is
  // looked up: an existing one keeps 18 ("No files found"), while a missing one becomes 2
  // ("Specified path is invalid").
  if (findResult != 18) return findResult;
  std::error_code ec;
  std::string host = HostPathOf(s.dos, s.adding.scanDirectory);
  // The error_code overload reports a failed lookup as false instead of throwing, which also leads
  // to 2.
  return !host.empty() && std::filesystem::is_directory(host, ec) ? 18 : 2;
}

void ShowSearchError(State& s, int code) {
  std::string_view message = "Error! An unknown type error has occurred. ";
  if (code == -1) message = "Error!  A program error occurred.            ";
  if (code == 2) message = "Error!  Specified path is invalid.           ";
  if (code == 18) message = "Error!  No files found.                      ";
  ShowAddingError(s, message, "");
  const ColorPair& n = s.cfg.Window1Colors.normal;
  // Blanks with equal foreground and background wipe the error window, rows 10 to 16 and columns
  // 16 to 67, plus one row below and three columns to the right.
  for (int row = 10; row <= 17; ++row)
    PrintAt(s.con, row, 16, ColorPair{n.bg, n.bg}, std::string(55, ' '));
}

void ShowPassHeader(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 7, 15, w.normal, "Available  File Name       Size      Date   Time ");
  PrintAt(s.con, 8, 15, w.normal, "~~~~~~~~~ ~~~~~~~~~~~~  ~~~~~~~~~~ ~~~~~~~~ ~~~~~");
}

char AvailabilityOfFound(const State& s) {
  // '@' needs both an area import and a CD-ROM area; interactive adding marks every found file
  // '+', whatever the current area is.
  return s.adding.kind == AddKind::areaImport && IsCdRomArea(s.currentArea.cdRom) ? '@' : '+';
}

}  // namespace

void RunDirectoryPass(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  ShowPathLine(s, "*.*");
  const std::string pattern = s.adding.scanDirectory + "*.*";
  ClearNewFileList(s.adding);
  int count = CountFiles(s.dos, pattern, attr::kArchive);
  // The count only sizes the list in advance. The test matters because a negative value cast to
  // size_t would ask for an enormous reserve.
  if (count > 0) s.adding.newFiles.reserve(static_cast<std::size_t>(count));
  s.adding.deletionQueue.clear();
  ShowPassHeader(s);
  ShowAddingMemory(s);
  ReviewedFile file;
  int found = FindFirst(s.dos, file.entry, pattern, attr::kArchive);
  PrintAt(s.con, 5, 6, w.normal, "Checking DIRECTORY For New Files.");
  s.SpinnerPhase = 0;
  if (found != 0) {
    ShowSearchError(s, SearchFailureCode(s, found));
    // Returns without EndPass, which would set aborted back to false. The deletion queue was
    // emptied above, so nothing is left pending.
    s.adding.aborted = true;
    return;
  }
  // The index is fetched only after a first file was found, so an empty directory costs no index
  // read.
  IndexTable& table = PassIndexTable(s);
  do {
    s.con.SetColors(w.highlight.fg, w.highlight.bg);
    s.con.Locate(5, 4);
    AdvanceSpinner(s);
    s.con.MaybePresent();
    // In a do-while loop, continue jumps to the condition, so FindNext still advances to the next
    // file.
    if (IsKnownDirectoryFile(table, file.entry.name) || InNewFileList(s.adding, file.entry.name))
      continue;
    file.availability = AvailabilityOfFound(s);
    ReviewFile(s, table, file);
  } while (FindNext(s.dos, file.entry) == 0);
  // Queued files are deleted only now, when the search has ended, so the scan does not lose
  // entries under its feet.
  EndPass(s);
}

void AddFiles(State& s) {
  AddingState& a = s.adding;
  s.UnderPage = 2;
  a.aborted = false;
  ClearNewFileList(a);
  a.deletionQueue.clear();
  if (a.kind == AddKind::interactive) {
    // Esc in the first dialogue skips the path prompt, because the second call runs only if the
    // first returned true.
    if (!ChooseSource(s) || !AskForPath(s)) {
      a.aborted = true;
      return;
    }
    if (a.source == AddSource::directory) {
      DrawSearchWindow(s);
      RunDirectoryPass(s);
    } else {
      RunListingPass(s);
    }
    return;
  }
  if (a.source == AddSource::listing) {
    RunListingPass(s);
    return;
  }
  // An area without a files directory has nothing to scan; the root of the
  // current drive is not its directory.
  if (Trim(s.currentArea.filesPath).empty()) {
    a.aborted = true;
    return;
  }
  // Trailing blanks must go first, or the backslash would follow the padding instead of the
  // directory name.
  a.scanDirectory = WithBackslash(TrimRight(s.currentArea.filesPath));
  RunDirectoryPass(s);
}
