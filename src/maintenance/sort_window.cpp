/*
 * Draws the window first, then runs the database sort with a progress object bound to the same
 * state, and passes the resulting errors to EndOnFileError.
 */
#include "maintenance/sort_window.h"

#include <string>

#include "console/state.h"
#include "console/windows.h"
#include "jobs/maintenance/sort.h"
#include "maintenance/maintenance_progress.h"
#include "platform/cp437.h"

namespace {

void DrawSortWindow(State& s) {
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 16, 52, 7, w2.fg, w2.bg, FrameStyle::doubleLine, 3, s.screens.underPage);
  PrintAt(s.con, 10, 19, "╡ Sorting Records ╞"_cp);
  s.con.SetPages(3, 3);
  s.screens.spinnerPhase = 0;
  ShowTopBarTime(s);
  s.con.Locate(25, 1);
  // Blanks columns 1 to 56 of row 25 only.
  s.con.Print(std::string(56, ' '));
}

}  // namespace

void SortMasterFile(State& s) {
  DrawSortWindow(s);
  MaintenanceProgress progress(s);
  SortOutcome outcome = SortDatabase(s.db, SortPolicy{s.screens.sortPending}, progress);
  // The reindex result may be absent, so it is tested before its error is read.
  if (outcome.reindex) EndOnFileError(s, outcome.reindex->error);
  EndOnFileError(s, outcome.error);
}
