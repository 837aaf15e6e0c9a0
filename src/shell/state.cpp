/*
 * Joins start-up drive and directory; an empty directory adds no second backslash.
 */
#include "shell/state.h"

std::string State::HomePath() const {
  return StartupDrive + "\\" + (StartupDir.empty() ? "" : StartupDir + "\\");
}
