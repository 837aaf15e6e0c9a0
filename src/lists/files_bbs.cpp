/*
 * Draws the progress window, lets WriteAllFilesBbs write the listings and turns its outcome into
 * the answer the menu acts on. The window must be drawn first, as ListsScreen prints each area's
 * name inside it.
 */
#include "lists/files_bbs.h"

#include "console/state.h"
#include "console/windows.h"
#include "jobs/lists/lists.h"
#include "lists/list_windows.h"

namespace {

void ShowStartMessage(State& s) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, normal.fg, normal.bg, FrameStyle::singleLine, 0, 2);
  s.con.SetPages(0, 0);
  s.con.SetColors(normal.fg, normal.bg);
  s.con.Beep();
  s.con.ShowCursor(false);
  s.con.Locate(11, 8);
  s.con.Print("     Writing All FILES.BBS Files By Area, please standby....    ");
}

}  // namespace

FilesBbsOutcome WriteFilesBbsAll(State& s) {
  ShowStartMessage(s);
  ListsScreen screen(s);
  // The policy keeps its defaults: the CD-ROM answer isn't copied into it.
  const ListsOutcome outcome = WriteAllFilesBbs(ListsInputOf(s), s.lists, ListsPolicy{}, screen);
  EndOnFileError(s, outcome.error);
  return outcome.endedOnDirectory ? FilesBbsOutcome::endLists : FilesBbsOutcome::written;
}
