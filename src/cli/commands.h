// The commands' own parts: each runs its job on an open session, logs what
// happened and returns the exit status.
#pragma once

#include "cli/arguments.h"
#include "cli/command_entry.h"
#include "cli/command_session.h"
#include "cli/event_log.h"
#include "jobs/transfer/copy_move.h"

// Each command's entry, defined in the command's own file.
extern const CommandEntry kHelpCommand;
extern const CommandEntry kListsCommand;
extern const CommandEntry kImportCommand;
extern const CommandEntry kAddCommand;
extern const CommandEntry kCopyCommand;
extern const CommandEntry kMoveCommand;
extern const CommandEntry kSortCommand;
extern const CommandEntry kReindexCommand;
extern const CommandEntry kCheckCommand;
extern const CommandEntry kExportCommand;
extern const CommandEntry kFindCommand;
extern const CommandEntry kNightlyCommand;
extern const CommandEntry kDuplicatesCommand;

// Runs the job of a command (not help or version) on an open session.
int RunCommand(const Invocation& invocation, CommandSession& session, EventLog& log);

int RunCheckCommand(const CheckRequest& request, CommandSession& session, EventLog& log);
int RunDuplicatesCommand(CommandSession& session, EventLog& log);
int RunTransferCommand(const TransferRequest& request, TransferMode mode, CommandSession& session,
                       EventLog& log);
int RunImportCommand(const ImportRequest& request, CommandSession& session, EventLog& log);
int RunAddCommand(const AddRequest& request, CommandSession& session, EventLog& log);
int RunListsCommand(const ListsRequest& request, CommandSession& session, EventLog& log);
int RunExportCommand(const ExportRequest& request, CommandSession& session, EventLog& log);
int RunFindCommand(const FindRequest& request, CommandSession& session, EventLog& log);
int RunSortCommand(const SortRequest& request, CommandSession& session, EventLog& log);
int RunReindexCommand(CommandSession& session, EventLog& log);
int RunNightlyCommand(const Invocation& invocation, CommandSession& session, EventLog& log);

// Re-creates the index of the open database (menu item 6) and logs it.
int RecreateIndex(CommandSession& session, EventLog& log);
