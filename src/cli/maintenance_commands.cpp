// corvantile sort, corvantile reindex, and the repair of corvantile check.
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/job_progress.h"
#include "jobs/reindex.h"
#include "jobs/sort.h"

namespace {

// Logs a data file error; the status the command ends with.
int EndWith(const FileError& error, EventLog& log) {
  if (!error) return exit_status::kDone;
  log.Error(FileErrorText(error));
  return exit_status::kErrors;
}

}  // namespace

int RunSortCommand(CommandSession& session, EventLog& log) {
  if (!OpenSoundDatabase(session, log)) return exit_status::kErrors;
  BarProgress progress(log.bar());
  // Menu item 7 compacts nothing: deleted records go when the editor is left.
  SortOutcome outcome = SortDatabase(session.db, SortPolicy{}, progress);
  if (outcome.error) return EndWith(outcome.error, log);
  log.Info(outcome.indexReplaced ? "index sorted by area and name"
                                 : "index already in order by area and name");
  log.Summary("sort: done (" + std::to_string(session.db.indexCount) + " index entries)");
  return exit_status::kDone;
}

int RecreateIndex(CommandSession& session, EventLog& log) {
  BarProgress progress(log.bar());
  ReindexOutcome outcome = RebuildIndex(session.db, progress);
  if (outcome.error) return EndWith(outcome.error, log);
  if (!outcome.ran) {
    log.Info("no CORVDATA.BBS: nothing to index");
  } else {
    log.Info("index re-created: " + std::to_string(outcome.entriesWritten) + " entries");
  }
  return exit_status::kDone;
}

int RunReindexCommand(CommandSession& session, EventLog& log) {
  if (FileError e = OpenDatabase(session)) return EndWith(e, log);
  int status = RecreateIndex(session, log);
  if (status == exit_status::kDone)
    log.Summary("reindex: done (" + std::to_string(session.db.indexCount) + " index entries)");
  return status;
}
