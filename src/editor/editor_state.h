// What the editor screens keep across calls within one run (part of State).
#pragma once

#include <cstdint>
#include <string>

struct EditorState {
  // The index position k of the shown record (1-based) and the number of
  // its master and description record.
  std::int32_t position = 1;
  std::int32_t recordNumber = 1;

  // A path rewrite in the record form waiting for the save of that record:
  // the record's path (64 characters) before the rewrite.
  bool globalChangePending = false;
  std::string oldPath;

  // The last search: kind 'A', 'P', 'N', 'V' or 0 before the first one, and
  // its text (upper case for A, P and N; "+", "-" or "@" for V).
  char searchKind = 0;
  std::string searchText;
};
