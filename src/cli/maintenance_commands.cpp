// corvantile sort, corvantile reindex, and the repair of corvantile check.
#include <string>

#include "cli/bar_progress.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/maintenance/sort.h"

namespace {

// Logs a data file error and the command's summary after it; the status
// the command ends with.
int EndWith(const FileError& error, const char* command, EventLog& log) {
  // The callers pass an error that is set; without one nothing is logged, not even a summary, and
  // the status is kDone.
  if (!error) return exit_status::kDone;
  log.Error(FileErrorText(error));
  log.Summary(std::string(command) + ": " + StoppedText(error));
  return exit_status::kErrors;
}

// Re-creates the index and logs what it did; the error that stopped it.
FileError Rebuild(CommandSession& session, EventLog& log) {
  BarProgress progress(log.bar());
  ReindexOutcome outcome = RebuildIndex(session.db, progress);
  // Handed back unlogged: the caller logs it, RunReindexCommand with a summary and RecreateIndex
  // without.
  if (outcome.error) return outcome.error;
  // Having nothing to index is not an error: the empty FileError returned below lets both callers
  // end with kDone.
  if (!outcome.ran) {
    log.Info("no CORVDATA.BBS: nothing to index");
  } else {
    log.Info("index re-created: " + std::to_string(outcome.entriesWritten) + " entries");
  }
  return {};
}

}  // namespace

int RunSortCommand(const SortRequest& request, CommandSession& session, EventLog& log) {
  // Gives only yes or no here, not a FileError, so the summary is worded on the spot and not by
  // EndWith.
  if (!OpenSoundDatabase(session, log)) {
    log.Summary("sort: stopped, nothing written");
    return exit_status::kErrors;
  }
  BarProgress progress(log.bar());
  // Menu item 7 compacts nothing; --compact sorts as leaving the editor
  // does after a deletion.
  SortOutcome outcome = SortDatabase(session.db, SortPolicy{request.compact}, progress);
  // Returns before any success line, so a failed sort ends with its error and one summary.
  if (outcome.error) return EndWith(outcome.error, "sort", log);
  // masterCount is read after the sort, so it is the count that compacting left.
  if (outcome.reindex)
    log.Info("compacted: " + std::to_string(session.db.masterCount) + " records in use");
  log.Info(outcome.indexReplaced ? "index sorted by area and name"
                                 : "index already in order by area and name");
  log.Summary("sort: done (" + std::to_string(session.db.indexCount) + " index entries)");
  return exit_status::kDone;
}

// For a session whose database is already open: it does not open it, and it logs no summary, so a
// caller that wants one adds its own.
int RecreateIndex(CommandSession& session, EventLog& log) {
  if (FileError e = Rebuild(session, log)) {
    log.Error(FileErrorText(e));
    return exit_status::kErrors;
  }
  return exit_status::kDone;
}

int RunReindexCommand(CommandSession& session, EventLog& log) {
  // Opening and rebuilding fail the same way: one error line, then a summary that names reindex.
  if (FileError e = OpenDatabase(session)) return EndWith(e, "reindex", log);
  if (FileError e = Rebuild(session, log)) return EndWith(e, "reindex", log);
  log.Summary("reindex: done (" + std::to_string(session.db.indexCount) + " index entries)");
  return exit_status::kDone;
}

namespace {

constexpr OptionRule kSortOptions[] = {
    {"--compact", false,
     [](Invocation& v, const std::string&) { return option::SetFlag(v.sort.compact); }},
};

}  // namespace

// Sort and reindex, which both write the index, set finishesWhole; the lists and nightly entries
// leave it at its default.
extern const CommandEntry kSortCommand = {
    .name = "sort",
    .kind = CommandKind::sort,
    .summary = "sort the master file by area and name",
    .usage =
        "Usage: corvantile sort [--compact]\n"
        "\n"
        "Sorts the index by area and, within each area, by file name (main menu item 7).\n"
        "\n"
        "  --compact  first compact the deleted records away, as leaving the master file\n"
        "             editor after a deletion does\n",
    .options = kSortOptions,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunSortCommand(v.sort, session, log); },
    .finishesWhole = true,
};

// The command has no options, so that field keeps its default and run ignores the invocation.
extern const CommandEntry kReindexCommand = {
    .name = "reindex",
    .kind = CommandKind::reindex,
    .summary = "re-create the index from the master file",
    .usage =
        "Usage: corvantile reindex\n"
        "\n"
        "Re-creates the index from the master file (main menu item 6): one entry per\n"
        "record, in record order, with the area whose files directory is the record's\n"
        "path.\n",
    .run = [](const Invocation&, CommandSession& session,
              EventLog& log) { return RunReindexCommand(session, log); },
    .finishesWhole = true,
};
