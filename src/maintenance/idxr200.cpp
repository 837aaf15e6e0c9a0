/*
 * Runs the re-creation job with on-screen progress, then takes over its outcome.
 */
#include "maintenance/idxr200.h"

#include "console/state.h"
#include "jobs/reindex.h"
#include "maintenance/progress.h"

void RebuildIndex(State& s) {
  MaintenanceProgress progress(s);
  TakeReindexOutcome(s, RebuildIndex(s.db, progress));
}
