/*
 * Sets up the run, then alternates start-up cycles with the menu. Each cycle closes the files and
 * reads the configuration afresh, so a menu function's changes to it take effect in the next one.
 */
#include "shell/startup.h"

#include "config/first_run.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/main_menu.h"
#include "store/areas.h"
#include "store/config_file.h"

void StartProgram(State& s) {
  s.NoteStartupDirectory();
  s.endOnFileError = FatalFileError;
  SetDefaultColors(s.cfg);
  s.screens.spinnerPhase = 0;
  // Counting down leaves page 0 selected after the last pass.
  for (int p = 3; p >= 0; --p) {
    s.con.SetPages(p, p);
    s.con.SetColors(7, 0);
    s.con.ClearPage();
  }
}

void CloseAllFiles(State& s) {
  CloseDatabase(s.db);
}

bool PrepareStartupCycle(State& s) {
  CloseAllFiles(s);
  s.screens.sortPending = false;
  if (!FileExists(s.dos, kConfigFileName)) {
    FirstRunSetup(s);
    return false;
  }
  // This must precede the area file check, because the path is built from the loaded BbsDirectory.
  LoadConfig(s.cfg, s.dos);
  if (!FileExists(s.dos, AreaFilePath(s.cfg))) {
    FirstRunSetup(s);
    return false;
  }
  DrawMainScreen(s);
  EndOnFileError(s, OpenAreaFile(s.db, s.dos, AreaFilePath(s.cfg)));
  MasterRecord lastRead;
  EndOnFileError(s, OpenMasterFiles(s.db, s.dos, lastRead));
  return true;
}

void RunProgram(State& s) {
  StartProgram(s);
  for (;;) {
    if (PrepareStartupCycle(s)) MainMenu(s);
  }
}
