// The global path change: moving every record of an old path to a new one.
#pragma once

#include <cstdint>
#include <string>

#include "jobs/progress.h"
#include "store/database.h"

struct GlobalChangeOutcome {
  FileError error;
  std::int32_t recordsChanged = 0;
};

// Every master record reached through the index whose path equals oldPath
// (trailing blanks removed on both sides, exact case) gets newPath (padded
// to 64). Area numbers, names and descriptions stay; only the records that
// change are written back, each with every other byte as the file holds it.
//
// Progress: one step of stage changingPaths per index entry.
GlobalChangeOutcome ChangeGlobalPath(Database& db, const std::string& oldPath,
                                     const std::string& newPath, Progress& progress);

// How many records in use (not deleted) reached through the index have the
// path (trailing blanks removed on both sides, exact case): the files a path
// change of that path would move. 0 when the master files are not open.
struct PathCount {
  FileError error;
  std::int32_t records = 0;
};
PathCount CountRecordsOfPath(const Database& db, const std::string& path);
