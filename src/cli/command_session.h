// What every command needs before its job runs: the start-up directory
// (-C DIR or the working directory) on the drive map, the directory lock
// that the full-screen program takes too, the configuration, and a scratch
// directory for the archivers. Opening it writes nothing.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/directory_lock.h"
#include "cli/event_log.h"
#include "store/data_file.h"
#include "store/database.h"
#include "store/session.h"

// The session of one command: the database open once OpenDatabase has run,
// the scratch directory removed when the command ends.
struct CommandSession : Session {
  DirectoryLock lock;
  // A dry run: the data files that opening the database had to create
  // (empty) are removed again when the command ends (ForgetDryRunFiles).
  bool dryRun = false;
  std::vector<std::string> createdDataFiles;  // DOS names

  CommandSession() = default;
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;
};

// Why a session could not be opened: the exit status and a one-line message.
struct SessionFailure {
  int status = 0;
  std::string message;
  explicit operator bool() const { return status != 0; }
};

// Enters the start-up directory, maps the drives, takes the lock, then
// prepares the session.
SessionFailure OpenSession(const Invocation& invocation, CommandSession& session);
// Loads the configuration of the session's current directory, makes sure
// the area file exists and makes the scratch directory.
SessionFailure PrepareSession(CommandSession& session);

// Opens FILECFG.PRO and the three data files, as the full-screen
// program's start-up cycle does (missing data files are created empty).
// Before anything else it mends what an append killed part-way left
// (MendInterruptedAppend).
FileError OpenDatabase(CommandSession& session);

// Removes the empty data files a dry run's OpenDatabase created, so that
// the dry run leaves the directory as it found it.
void ForgetDryRunFiles(CommandSession& session);
// OpenDatabase for a job that writes from the database (the lists, the
// sort, copy and move): a database of a broken shape (CheckDatabaseShape)
// is not opened for it. A missing data file is found before the open
// would create it; the rest after the mend. False when the job cannot go
// on (the reason logged as an error).
bool OpenSoundDatabase(CommandSession& session, EventLog& log);

// The start-up directory as a DOS path ending with a backslash (C:\CORV\).
std::string HomePath(const DosSystem& dos);

// The words of the data file error window: "Can't use NAME: reason. The program ends."
std::string FileErrorText(const FileError& error);
// How a summary says that a data file error stopped the command:
// "stopped: DESCFILE.BBS: No space left on device".
std::string StoppedText(const FileError& error);
