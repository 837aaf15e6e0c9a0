/*
 * Keeps the new-file list's entries, names and count in step, looks names up padded to 12
 * characters, and refreshes the pass's index table inside the run itself.
 */
#include "adding/adding_run.h"

#include "console/state.h"
#include "platform/text.h"

void ClearNewFileList(AddingRun& run) {
  run.newFiles.clear();
  run.newFileNames.clear();
  run.newFileCount = 0;
}

bool InNewFileList(const AddingRun& run, std::string_view name12) {
  return run.newFileNames.count(PadRight(name12, 12)) > 0;
}

IndexTable& PassIndexTable(State& s, AddingRun& run, const std::vector<std::string>& asked) {
  IndexTable& table = run.indexTable;
  EndOnFileError(s, RefreshIndexTable(s.db, table, run.keepIndexTable, asked));
  return table;
}
