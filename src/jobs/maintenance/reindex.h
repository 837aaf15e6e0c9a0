// Re-creating the index CORVDATA.IDX from the master file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/progress.h"
#include "store/database.h"

struct ReindexOutcome {
  FileError error;
  // False when there was no CORVDATA.BBS to index (nothing was done).
  bool ran = false;
  std::int32_t entriesWritten = 0;
  // What the record-by-record procedure leaves in its buffers, for a screen
  // that shows them: the last master record read, the last index entry
  // written and the last area record examined for it (none with no areas).
  std::optional<MasterRecord> lastMaster;
  std::optional<IndexRecord> lastEntry;
  std::optional<AreaRecord> lastArea;
};

// Writes CORVDATA.IDX anew: one entry per master record 1..masterCount, in
// master-record order, carrying the record's name and the lowest area whose
// files directory equals the record's path (0 when none does); indexCount
// becomes masterCount. The new index replaces the old one in one step, so an
// interruption or a failure leaves the old index as it was. Does nothing
// without a CORVDATA.BBS.
//
// Progress: stage indexing, begun with masterCount; every 4096 records and
// at the last one it advances by one step per record and per area examined
// for it, with the records left as the figure.
ReindexOutcome RebuildIndex(Database& db, Progress& progress);

// The same from master records 1..masterCount already in memory (the sort's
// compacting holds them), so the master file is not read again.
ReindexOutcome RebuildIndexFrom(Database& db, std::string_view masterBytes, Progress& progress);
