#include "adding/adding_windows.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "adding/adding_run.h"
#include "console/error_window.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "platform/cp437.h"
#include "store/records.h"

void ShowAddingMemory(State& s) {
  ShowMemoryFigures(s, s.cfg.BarColors.normal);
}

void ShowAddingMemoryThrottled(State& s, AddingRun& run) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point now = Clock::now();
  if (now - run.lastMemoryRefresh < std::chrono::milliseconds(30)) return;
  run.lastMemoryRefresh = now;
  ShowAddingMemory(s);
}

void ShowDisketteReminder(State& s, int workPage, int shownPage) {
  const ColorSet& h = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 10, 16, 52, 7, h.normal.fg, h.normal.bg, FrameStyle::doubleLine, workPage,
             shownPage);
  s.con.SetPages(workPage, workPage);
  PrintAt(s.con, 11, 18, h.normal, "   Make sure the correct disk is in the drive.  ");
  PrintAt(s.con, 15, 35, h.highlight, "Press Any Key");
  PrintAt(s.con, 15, 48, h.normal, "... ");
  s.con.Beep();
  GetKey(s, {h.normal, workPage, workPage});
}

bool IsDiskettePath(std::string_view path) {
  return !path.empty() && (path[0] == 'A' || path[0] == 'B');
}

void ShowAddingError(State& s, std::string_view line1, std::string_view line2) {
  const ColorSet& e = s.cfg.ErrorWindowColors;
  DrawWindow(s.con, 10, 16, 52, 7, e.normal.fg, e.normal.bg, FrameStyle::doubleLine, 3, 3);
  PrintAt(s.con, 11, 18, e.normal, line1);
  if (!line2.empty()) PrintAt(s.con, 12, 18, e.normal, line2);
  PrintAt(s.con, 15, 18, e.normal, "          Press Any Key To Continue.         ");
  s.con.SetPages(3, 3);
  s.con.Beep();
  GetKey(s, {e.normal, 3, 3});
}

void EndPass(State& s, AddingRun& run) {
  for (const std::string& path : run.deletionQueue) {
    errno = 0;
    if (DeleteFile(s.dos, path) == 0) continue;
    // A queued file that is gone already (or queued twice) is passed over;
    // one that stays is reported with the system's reason.
    const int reason = errno;
    if (reason == 0 || reason == ENOENT) continue;
    ShowErrorWindow(s, std::string("╡ File Error ╞"_cp), "Can't delete " + path + ":",
                    std::string(std::strerror(reason)) + ".");
    s.con.SetPages(3, 3);
  }
  run.deletionQueue.clear();
  run.aborted = false;
}

void DrawSearchWindow(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  DrawWindow(s.con, 3, 2, 76, 20, w.normal.fg, w.normal.bg, FrameStyle::doubleLine, 3, 2);
  PrintAt(s.con, 3, 3, w.normal, "╡ Searching For New Files ╞"_cp);
  s.con.SetPages(3, 3);
}

void ShowPathLine(State& s, std::string_view suffix) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 4, 4, w.normal, "Path:");
  PrintAt(s.con, 4, 9, w.highlight, s.scanDirectory + std::string(suffix));
}

namespace {

// A failure line of rows 19-21: what failed and the system's reason for
// error (none for 0), cut to the 59 columns of the window.
std::string FailureLine(const std::string& what, int error) {
  std::string line = what;
  if (error != 0) line += std::string(" ") + std::strerror(error) + ".";
  return line.substr(0, 59);
}

bool IsHostDirectory(const DosSystem& dos, const std::string& path) {
  const std::string host = HostPathOf(dos, path);
  std::error_code ec;
  return !host.empty() && std::filesystem::is_directory(host, ec);
}

// Where a typed move destination puts the file: a path ending in a backslash
// or naming an existing directory takes the file under its own name; any
// other path is the file's new full name.
std::string MoveTargetOf(const DosSystem& dos, const std::string& destination,
                         const std::string& source) {
  const std::string name = source.substr(source.rfind('\\') + 1);
  if (destination.back() == '\\') return destination + name;
  if (IsHostDirectory(dos, destination)) return destination + "\\" + name;
  return destination;
}

// The directory of a target path up to its last backslash; "" for a name
// in the current directory.
std::string DirectoryOf(const std::string& target) {
  const std::size_t last = target.rfind('\\');
  return last == std::string::npos ? "" : target.substr(0, last + 1);
}

bool IsDriveRoot(const std::string& directory) {
  return directory.size() == 3 && directory[1] == ':';
}

// The question the copy screens ask about a missing destination, on page 1
// below the move prompt; true after C.
bool AskToCreateDirectory(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 15, 23, 36, 5, w2.normal.fg, w2.normal.bg, FrameStyle::singleLine, 1, 1);
  s.con.Locate(16, 25);
  PrintPieces(s.con, w2, false, {"  Sub-Directory Does Not Exist  "});
  s.con.Locate(17, 25);
  PrintPieces(s.con, w2, false, {"   ", "C", "reate the Sub-Directory   "});
  s.con.Locate(18, 25);
  PrintPieces(s.con, w2, false, {"        or ", "ESC", " To Exit        "});
  s.con.SetPages(1, 1);
  for (;;) {
    const KeyCode k = GetKey(s, {w2.normal, 1, 1});
    if (k == 'C' || k == 'c') return true;
    if (k == key::kEsc) return false;
    s.con.Beep();
  }
}

// Makes a missing directory of the target after asking; false when the
// sysop declined (nothing is moved then) or it could not be made (said on
// row 21 with the system's reason).
bool SettleTargetDirectory(State& s, const std::string& target) {
  const std::string directory = DirectoryOf(target);
  if (directory.empty() || IsDriveRoot(directory) || IsHostDirectory(s.dos, directory)) return true;
  const bool create = AskToCreateDirectory(s);
  s.con.CopyPage(3, 1);
  DrawWindow(s.con, 10, 7, 68, 5, s.cfg.Window2Colors.normal.fg, s.cfg.Window2Colors.normal.bg,
             FrameStyle::singleLine, 1, 1);
  if (!create) return false;
  errno = 0;
  if (MakeDirectoryChain(s.dos, directory)) return true;
  PrintAt(s.con, 21, 17, s.cfg.Window1Colors.highlight,
          FailureLine("ERROR creating " + directory + "!", errno));
  return false;
}

}  // namespace

MoveOutcome PromptAndMoveFile(State& s, const std::string& source) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorSet& w2 = s.cfg.Window2Colors;
  PrintAt(s.con, 11, 9, w2.normal,
          "  Enter The Drive/Directory Where This File Should Be Moved To ");
  PrintAt(s.con, 12, 9, w2.normal,
          "                      Or Press ESC To Exit                     ");
  // A path too long for the field is not offered cut: the sysop types one.
  std::string field = source.size() <= 64 ? PadRight(source, 64) : std::string(64, ' ');
  s.con.Locate(13, 9);
  std::string typed = KeyIn(s, "ALL", field, {Reversed(w2.highlight), 1, 1});
  if (Trim(typed).empty()) {
    s.con.SetPages(3, 3);
    return MoveOutcome::notAsked;
  }
  const std::string destination = MoveTargetOf(s.dos, UpperCase(Trim(typed)), source);
  if (IsDiskettePath(destination)) ShowDisketteReminder(s, 1, 1);
  if (!SettleTargetDirectory(s, destination)) {
    s.con.SetPages(3, 3);
    return MoveOutcome::notAsked;
  }
  s.con.ShowCursor(false);
  PrintAt(s.con, 19, 17, w1.normal, " Moving ");
  PrintAt(s.con, 19, 25, w1.highlight, source);
  PrintAt(s.con, 20, 17, w1.normal, " To ");
  PrintAt(s.con, 20, 21, w1.highlight, destination);
  errno = 0;
  if (MoveFile(s.dos, source, destination) == 0) return MoveOutcome::moved;
  PrintAt(s.con, 21, 17, w1.highlight, FailureLine("ERROR trying to move file!", errno));
  return MoveOutcome::failed;
}
