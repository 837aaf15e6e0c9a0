/*
 * Runs the index re-creation job with its progress on screen and hands its error to
 * EndOnFileError.
 */
#include "maintenance/reindex_window.h"

#include "console/state.h"
#include "jobs/maintenance/reindex.h"
#include "maintenance/maintenance_progress.h"

void RebuildIndex(State& s) {
  MaintenanceProgress progress(s);
  EndOnFileError(s, RebuildIndex(s.db, progress).error);
}
