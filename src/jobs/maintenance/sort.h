// Sorting the master database.
#pragma once

#include "jobs/maintenance/reindex.h"
#include "jobs/progress.h"
#include "store/database.h"

struct SortPolicy {
  // Compact first: deleted records change places with records in use from
  // the end, masterCount is trimmed and the index is re-created.
  bool compactDeleted = false;
};

struct SortOutcome {
  FileError error;
  // The index re-creation of compacting, when it ran.
  std::optional<ReindexOutcome> reindex;
  // True when the sorted index differed from the old one and replaced it.
  bool indexReplaced = false;
};

// Puts the master database in order in up to three stages: compacting (by
// the policy), the index by area, and the index by name within each area.
// The files end up byte for byte as the record-by-record exchange passes
// leave them; a failure leaves every file whole (old or new).
//
// Progress: compacting (one step at its start and every 1024 exchanges,
// then the indexing stage of RebuildIndexFrom), sortingByArea (one step
// per gap), sortingByName (one step per area 0..areaCount, the area as the
// figure); each stage ends with End.
SortOutcome SortDatabase(Database& db, const SortPolicy& policy, Progress& progress);
