// The run-wide state: one value shared by every screen function, built by
// the program at start and by each test on its own temporary drive.
#pragma once

#include <cstdint>
#include <string>

#include "adding/adding_state.h"
#include "config/config_state.h"
#include "console/console.h"
#include "copymove/copymove_state.h"
#include "editor/editor_state.h"
#include "lists/lists_state.h"
#include "maintenance/maintenance_state.h"
#include "platform/drives.h"
#include "store/areas.h"
#include "store/datafile.h"
#include "store/lcfg200.h"
#include "store/records.h"
#include "viewer/viewer_state.h"

struct State {
  Console con;
  DosSystem dos;

  // The drive ("C:") and directory ("BBS\UTIL", "" at the root) at start.
  std::string StartupDrive;
  std::string StartupDir;
  // StartupDrive + "\" + StartupDir + "\" (C:\ at the root).
  std::string HomePath() const;

  Config cfg;

  // The files held open for one start-up cycle.
  RecordFile areaFile;
  RecordFile masterFile;
  RecordFile descriptionFile;
  RecordFile indexFile;
  std::int32_t masterCount = 0;
  std::int32_t indexCount = 0;
  std::int16_t areaCount = 0;

  // The shared record buffers.
  MasterRecord master;
  DescriptionRecord description;
  IndexRecord index;
  AreaRecord area;
  CurrentArea currentArea;

  bool SortPending = false;
  bool ChangesMade = false;
  std::int16_t UnderPage = 2;
  std::int16_t SpinnerPhase = 0;

  // The private scratch directory for archive members (host path).
  std::string scratchDir;

  EditorState editor;
  AddingState adding;
  ViewerState viewer;
  ListsState lists;
  CopyMoveState copyMove;
  MaintenanceState maintenance;
  ConfigEditorState configEditor;
};
