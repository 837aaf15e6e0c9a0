// AddingRun: one adding operation's settings and results, owned by its
// caller (the editor's Add or Import) and handed to AddFiles and its passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "jobs/adding/content_table.h"
#include "jobs/adding/known_files.h"
#include "jobs/adding/new_file_entry.h"
#include "store/areas.h"

struct State;

// How an adding operation was started.
enum class AddKind { interactive, areaImport };
// Where its files come from.
enum class AddSource { directory, listing };

struct AddingRun {
  // Settings.
  AddKind kind = AddKind::interactive;
  AddSource source = AddSource::directory;
  // The area an area import adds into.
  CurrentArea area;

  // Results.
  bool aborted = false;
  std::vector<NewFileEntry> newFiles;
  std::int32_t newFileCount = 0;  // always newFiles.size()
  // The 12-character names of newFiles: a file the pass has accepted once
  // (listed twice, or seen twice under one DOS name) is passed over after.
  std::unordered_set<std::string> newFileNames;

  // Full DOS paths of files to delete when the pass ends, in the order queued.
  std::vector<std::string> deletionQueue;

  // The index names of the last pass; reused while keepIndexTable is set, so
  // that an import over every area reads the index once.
  IndexTable indexTable;
  bool keepIndexTable = false;

  // The records known by their content, read at the start of a directory
  // pass (of the first one while keepIndexTable is set).
  ContentTable contents;

  // When the memory figures were last refreshed during a long pass.
  std::chrono::steady_clock::time_point lastMemoryRefresh{};
};

// Empties the new-file list (entries, count and names).
void ClearNewFileList(AddingRun& run);
// True when the 12-character name is already in the new-file list.
bool InNewFileList(const AddingRun& run, std::string_view name12);

// The index names of one pass: reused and extended while keepIndexTable is
// set, otherwise read afresh for the names the pass will ask about (every
// name when none are given).
IndexTable& PassIndexTable(State& s, AddingRun& run, const std::vector<std::string>& asked = {});
