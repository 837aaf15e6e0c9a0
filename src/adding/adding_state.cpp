/*
 * Empties the new-file list and looks names up in it, padded to 12 characters.
 */
#include "adding/adding_state.h"

#include "store/records.h"

void ClearNewFileList(AddingState& a) {
  a.newFiles.clear();
  a.newFileNames.clear();
  a.newFileCount = 0;
}

bool InNewFileList(const AddingState& a, std::string_view name12) {
  return a.newFileNames.count(PadRight(name12, 12)) > 0;
}
