#include "console/state.h"

#include <cstdlib>

#include "platform/text.h"

std::string State::HomePath() const {
  return StartupDrive + "\\" + (StartupDir.empty() ? "" : StartupDir + "\\");
}

void EndOnFileError(State& s, const FileError& error) {
  if (!error) return;
  // The handler ends the program; a State built without one has no way to
  // go on either.
  if (s.endOnFileError) s.endOnFileError(s, error);
  std::abort();
}

void ClearNewFileList(AddingState& a) {
  a.newFiles.clear();
  a.newFileNames.clear();
  a.newFileCount = 0;
}

bool InNewFileList(const AddingState& a, std::string_view name12) {
  return a.newFileNames.count(PadRight(name12, 12)) > 0;
}
