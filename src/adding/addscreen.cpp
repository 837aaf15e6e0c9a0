/*
 * Draws the windows and prompts of an adding operation and carries out the file work tied to them.
 * The windows that wait for a key set the page they show before they beep and wait.
 * PromptAndMoveFile moves a file at once, while deletions wait in run.deletionQueue until EndPass
 * works through them.
 */
#include "adding/addscreen.h"

#include <cctype>
#include <chrono>

#include "adding/adding_run.h"
#include "console/getkey.h"
#include "console/keyin.h"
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
  // A call 10 ms after the last refresh returns here; one at 30 ms or later draws and restarts the
  // interval.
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
  // The test is case-sensitive: "B:\NEW" matches and "b:\new" does not. The empty check must come
  // first because path[0] is read next.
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
  // A queued file that is gone already (or queued twice) is passed over.
  for (const std::string& path : run.deletionQueue) DeleteFile(s.dos, path);
  // Without this, a later pass with the same run would try the same paths again.
  run.deletionQueue.clear();
  // Reaching this point counts as a completed pass, so a pass that fails must return without
  // calling EndPass or its aborted flag is lost.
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
    // Only this exit goes back to page 3; after a move or a failure the caller has to switch
    // pages.
    s.con.SetPages(3, 3);
    return MoveOutcome::notAsked;
  }
  // Upper case is needed before the diskette test, which knows only capital letters.
  std::string destination = UpperCase(Trim(typed));
  // The reminder waits for a key, so the disk can be changed before the move starts.
  if (IsDiskettePath(destination)) ShowDisketteReminder(s, 1, 1);
  s.con.ShowCursor(false);
  PrintAt(s.con, 19, 17, w1.normal, " Moving ");
  PrintAt(s.con, 19, 25, w1.highlight, source);
  PrintAt(s.con, 20, 17, w1.normal, " To ");
  PrintAt(s.con, 20, 21, w1.highlight, destination);
  if (MoveFile(s.dos, source, destination) == 0) return MoveOutcome::moved;
  PrintAt(s.con, 21, 17, w1.highlight, "ERROR trying to move file!");
  return MoveOutcome::failed;
}
