/*
 * Runs one visit to the lists function. The database is checked, loaded into s.lists and totalled
 * once; then the menu is drawn and a choice run, over and over, until RunChoice returns false.
 * Every list of the visit is written from that one loaded state, so loading has to come before the
 * menu.
 */
#include "lists/lists_menu.h"

#include "console/error_window.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "jobs/lists/lists_database.h"
#include "lists/area_totals.h"
#include "lists/catalogue_list.h"
#include "lists/files_bbs.h"
#include "lists/missing_database.h"
#include "store/database_shape.h"

namespace {

enum class MenuChoice { allList, filesBbs, onLineList, offLineList, allOutputs, leave };

void DrawListsMenu(State& s) {
  Console& con = s.con;
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  con.CopyPage(3, 0);
  con.SetPages(0, 3);
  con.SetColors(0, 0);
  con.ClearPage();
  DrawWindow(con, 10, 10, 36, 5, normal.fg, normal.bg, FrameStyle::doubleLine, 0, 2);
  con.SetColors(normal.fg, normal.bg);
  con.Locate(11, 12);
  con.Print(" {1}All Files List {2}Files.Bbs ");
  con.Locate(12, 12);
  con.Print("{3}On-Line List {4}Off-Line List");
  con.ShowCursor(false);
  con.Locate(13, 12);
  con.Print("{5}Make All Lists  {ESC} To Exit");
  con.Beep();
  con.SetPages(0, 0);
}

MenuChoice ReadMenuChoice(State& s) {
  for (;;) {
    switch (GetKey(s, {{11, 1}, 0, 0})) {
      case '1':
        return MenuChoice::allList;
      case '2':
        return MenuChoice::filesBbs;
      case '3':
        return MenuChoice::onLineList;
      case '4':
        return MenuChoice::offLineList;
      case '5':
        return MenuChoice::allOutputs;
      case key::kEsc:
        return MenuChoice::leave;
      default:
        // Leaves only the switch, so the loop reads another key without redrawing the menu.
        s.con.Beep();
    }
  }
}

// Runs a menu choice; false when the lists function has to end.
bool RunChoice(State& s, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::allList:
      MakeCatalogueList(s, ListKind::all);
      return true;
    case MenuChoice::filesBbs:
      // A directory that couldn't be created ends the whole visit, just as Esc does.
      return WriteFilesBbsAll(s) == FilesBbsOutcome::written;
    case MenuChoice::onLineList:
      MakeCatalogueList(s, ListKind::onLine);
      return true;
    case MenuChoice::offLineList:
      MakeCatalogueList(s, ListKind::offLine);
      return true;
    case MenuChoice::allOutputs:
      // Each catalogue list asks its own CD-ROM question, so with a CD-ROM area it comes up three
      // times and the answers may differ. If the FILES.BBS step ends the lists, the on-line and
      // off-line lists are not started, but the step for the full list has already run.
      MakeCatalogueList(s, ListKind::all);
      if (WriteFilesBbsAll(s) != FilesBbsOutcome::written) return false;
      MakeCatalogueList(s, ListKind::onLine);
      MakeCatalogueList(s, ListKind::offLine);
      return true;
    case MenuChoice::leave:
      break;
  }
  return false;
}

// Shows why the lists would be written from a broken database; true when
// it is sound and the lists may be made.
bool DatabaseFitForLists(State& s) {
  const DatabaseShape shape = CheckDatabaseShape(s.dos);
  // A file error is dealt with before the shape is judged, so a failed read isn't reported as a
  // broken database.
  EndOnFileError(s, shape.error);
  if (shape.sound()) return true;
  ShowErrorWindow(s, "The Database Is Broken", shape.problem + ".",
                  "No list is written: " + std::string(kRepairAdvice) + ".");
  return false;
}

}  // namespace

void RunListsMenu(State& s) {
  // Leaves before anything is loaded or written.
  if (!DatabaseFitForLists(s)) return;
  WarnIfMasterFileMissing(s);
  // A fresh state keeps an earlier CD-ROM answer or F'Req list out of this visit.
  s.lists = ListsState{};
  EndOnFileError(s, LoadListsDatabase(s.db, s.lists.db));
  ShowAreaTotalsWindow(s);
  for (;;) {
    DrawListsMenu(s);
    if (!RunChoice(s, ReadMenuChoice(s))) break;
  }
  // Releases the loaded lists, which nothing needs once the menu is left.
  s.lists = ListsState{};
}
