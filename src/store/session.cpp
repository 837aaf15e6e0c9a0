/*
 * Stores the start-up place; HomePath reads only that copy, so later directory changes do not
 * alter it.
 */
#include "store/session.h"

#include "fsys/fsys.h"

void Session::NoteStartupDirectory() {
  startupDrive = CurrentDrive(dos);
  startupDir = CurrentDir(dos);
}

std::string Session::HomePath() const {
  return startupDrive + "\\" + (startupDir.empty() ? "" : startupDir + "\\");
}
