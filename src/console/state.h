// The run-wide state of the full-screen program: the session (drives,
// configuration, database, scratch directory), the console and the memories
// the screens keep between calls. Built by the program at start and by each
// test on its own temporary drive; jobs see only its session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "jobs/lists/lists.h"
#include "store/areas.h"
#include "store/database.h"
#include "store/records.h"
#include "store/session.h"

struct State;

// What ends the run on a data file error: the error window and the end of
// the program. Set by the program start (shell/); screens hand every data
// file error to it through EndOnFileError.
using FileErrorHandler = void (*)(State& s, const FileError& error);

// What the master file editor keeps between its calls.
struct EditorState {
  // The index position k of the shown record (1-based) and the number of
  // its master and description record.
  std::int32_t position = 1;
  std::int32_t recordNumber = 1;

  // A path rewrite in the record form waiting for the save of that record:
  // the record's path (64 characters) before the rewrite.
  bool globalChangePending = false;
  std::string oldPath;

  // A record was changed, added or deleted in this run of the editor: the
  // save question and the sort on leaving depend on it.
  bool changesMade = false;

  // The shown record: its index entry, the master and description record
  // it stands for, and its area ("None" for area 0).
  IndexRecord index;
  MasterRecord master;
  DescriptionRecord description;
  CurrentArea area;

  // The last search: kind 'A', 'P', 'N', 'V' or 0 before the first one, and
  // its text (upper case for A, P and N; "+", "-" or "@" for V).
  char searchKind = 0;
  std::string searchText;
};

// What the lists function keeps for one visit, from entering main menu item
// 2 until its menu is left; nothing of it outlives the visit.
struct ListsState : ListsSource {
  bool includeCdRomFiles = false;  // the answer to the CD-ROM question
};

// What the screens that draw over one another share between calls.
struct SharedScreens {
  // Records were deleted in the editor: the sort on leaving it compacts.
  bool sortPending = false;
  // The page a window is drawn over: 2 under the forms, 3 over the
  // description editor.
  std::int16_t underPage = 2;
  // The phase of the busy spinner (AdvanceSpinner), carried from one pass to
  // the next.
  std::int16_t spinnerPhase = 0;
};

// The run of the full-screen program: its session, the console, the end for
// a data file error, and what the screens keep between calls.
struct State : Session {
  Console con;
  FileErrorHandler endOnFileError = nullptr;

  SharedScreens screens;

  // Set by tests: the free bytes every drive reports to the room checks of
  // copying and moving, so the boundary can be tried on any host.
  std::optional<std::int32_t> fixedDiskFree;
  // The entry of the colour menu last chosen; set to 1 by every run of the
  // general configuration editor and kept between its visits to the colour
  // set-up.
  int colorMenuEntry = 1;

  // The directory of the last adding pass, ending with a backslash: the
  // description editor looks there first for a file to view (Ctrl+V), after
  // the adding screens have returned.
  std::string scanDirectory;

  EditorState editor;
  ListsState lists;
};

// Hands a data file error to the run's handler, which shows the error window
// and ends the program; does nothing when there is no error.
void EndOnFileError(State& s, const FileError& error);
