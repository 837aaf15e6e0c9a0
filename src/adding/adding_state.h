// What the adding screens keep across calls within one run (part of State):
// the settings the master file editor makes before AddFiles, and the
// results it reads afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "adding/knownfiles.h"

// How an adding operation was started.
enum class AddKind { interactive, areaImport };
// Where its files come from.
enum class AddSource { directory, listing };

// One accepted file of the new-file list.
struct NewFileEntry {
  std::string name;                                 // 12 characters, blank-padded
  std::int32_t size = 0;                            // bytes; 0 for an off-line file of a listing
  char availability = '+';                          // '+' on-line, '@' CD-ROM, '-' off-line
  std::string description = std::string(512, ' ');  // 11 lines of 45 in 1-495
};

struct AddingState {
  // Settings.
  AddKind kind = AddKind::interactive;
  AddSource source = AddSource::directory;
  // The path offered at the path prompt: the start-up drive and directory.
  std::string proposedPath;

  // Results.
  bool aborted = false;
  std::vector<NewFileEntry> newFiles;
  std::int32_t newFileCount = 0;  // always newFiles.size()
  // The 12-character names of newFiles: a file the pass has accepted once
  // (listed twice, or seen twice under one DOS name) is passed over after.
  std::unordered_set<std::string> newFileNames;

  // Full DOS paths of files to delete when the pass ends, in the order queued.
  std::vector<std::string> deletionQueue;

  // The directory of the pass, ending with a backslash.
  std::string scanDirectory;

  // The index names of the last pass; reused while keepIndexTable is set.
  IndexTable indexTable;
  bool keepIndexTable = false;

  // When the memory figures were last refreshed during a long pass.
  std::chrono::steady_clock::time_point lastMemoryRefresh{};
};

// Empties the new-file list (entries, count and names).
void ClearNewFileList(AddingState& a);
// True when the 12-character name is already in the new-file list.
bool InNewFileList(const AddingState& a, std::string_view name12);
