/*
 * Shows a warning when the master file is missing and returns either way.
 */
#include "lists/missing_database.h"

#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"

void WarnIfMasterFileMissing(State& s) {
  if (FileExists(s.dos, kMasterFileName)) return;
  ShowMasterFileMissing(s, FrameStyle::singleLine, {11, 1});
}
