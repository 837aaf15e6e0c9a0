/*
 * Sets up and takes down what a command works with. OpenSession enters the directory, maps the
 * drives, takes the lock and hands over to PrepareSession for the configuration and the scratch
 * directory; the first failure ends the chain and travels up as a SessionFailure. The database is
 * opened later, by the job itself, through OpenDatabase or the stricter OpenSoundDatabase. The
 * session's destructor closes the database and removes the scratch directory.
 */
#include "cli/command_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/command_line.h"
#include "fsys/fsys.h"
#include "platform/run_resources.h"
#include "store/areas.h"
#include "store/database_shape.h"

namespace {

// The status must not be 0: a SessionFailure with status 0 counts as success.
SessionFailure Failure(int status, std::string message) {
  return {status, std::move(message)};
}

SessionFailure TakeLock(const Invocation& invocation, CommandSession& session) {
  // Without --wait the lock is given 0 seconds. A busy directory gets a status of its own, 75, so
  // that a script can tell "try later" from a real failure.
  switch (
      session.lock.Take(CurrentHostDirectory(session.dos), invocation.waitSeconds.value_or(0))) {
    case LockResult::held:
      return {};
    case LockResult::busy:
      return Failure(exit_status::kLocked, "another copy is already running in this directory (" +
                                               HomePath(session.dos) +
                                               "); try again later, or use --wait SECONDS.");
    case LockResult::failed:
      break;
  }
  return Failure(exit_status::kErrors, "can't lock the directory " + HomePath(session.dos) + ".");
}

// The configuration comes first because the path of the area file is taken from it. A missing
// configuration counts as wrong usage (2), a missing area file as an error (1).
SessionFailure LoadConfiguration(CommandSession& session) {
  if (!FileExists(session.dos, kConfigFileName))
    return Failure(exit_status::kUsage,
                   std::string("there is no ") + kConfigFileName + " in " + HomePath(session.dos) +
                       "; start corvantile there without arguments once to set it up.");
  LoadConfig(session.cfg, session.dos);
  const std::string areaFile = AreaFilePath(session.cfg);
  if (!FileExists(session.dos, areaFile))
    return Failure(
        exit_status::kErrors,
        "the file " + areaFile + " does not exist; check the BBS directory of the configuration.");
  return {};
}

}  // namespace

// Also runs for a session whose opening failed half-way. The lock is a member and is destroyed
// after this body, so it outlives the closing of the database.
CommandSession::~CommandSession() {
  CloseDatabase(db);
  RemoveScratchDirectory(scratchDir);
}

SessionFailure OpenSession(const Invocation& invocation, CommandSession& session) {
  const std::string& directory = invocation.startDirectory;
  if (!directory.empty() && chdir(directory.c_str()) != 0)
    return Failure(exit_status::kUsage, "can't change to the directory " + directory + ": " +
                                            std::strerror(errno) + ".");
  std::string error;
  if (!InitDrivesFromEnvironment(session.dos, error)) {
    // A drive variable that names no directory is the setup's fault; a
    // start-up directory outside every drive is the caller's.
    const bool driveVariable = error.starts_with("CORVANTILE_DRIVE_");
    // Without -C the caller chose no directory, so the status is 1; with -C and an error that
    // names no drive variable it is 2.
    return Failure(driveVariable || directory.empty() ? exit_status::kErrors : exit_status::kUsage,
                   error);
  }
  session.NoteStartupDirectory();
  // Taken before the configuration is read, so that no other holder of the lock is at work while
  // this session loads it.
  if (SessionFailure f = TakeLock(invocation, session)) return f;
  return PrepareSession(session);
}

SessionFailure PrepareSession(CommandSession& session) {
  if (SessionFailure f = LoadConfiguration(session)) return f;
  session.scratchDir = MakeScratchDirectory();
  if (session.scratchDir.empty())
    return Failure(exit_status::kErrors, "can't make a scratch directory.");
  return {};
}

std::string HomePath(const DosSystem& dos) {
  std::string dir = CurrentDir(dos);
  return CurrentDrive(dos) + "\\" + (dir.empty() ? "" : dir + "\\");
}

FileError OpenDatabase(CommandSession& session) {
  if (FileError e = OpenAreaFile(session.db, session.dos, AreaFilePath(session.cfg))) return e;
  // Must come before OpenMasterFiles, which creates missing files: afterwards they could not be
  // told from files that were there already.
  if (session.dryRun)
    for (const char* name : {kMasterFileName, kDescriptionFileName, kIndexFileName})
      if (!FileExists(session.dos, name)) session.createdDataFiles.push_back(name);
  MasterRecord lastRead;
  if (FileError e = OpenMasterFiles(session.db, session.dos, lastRead)) return e;
  return MendInterruptedAppend(session.db);
}

bool OpenSoundDatabase(CommandSession& session, EventLog& log) {
  // Looked at before the open, which would create a missing file and so hide that it was missing.
  // A broken shape is still opened, since the mend in OpenDatabase may put it right, and is then
  // checked a second time.
  DatabaseShape shape = CheckDatabaseShape(session.dos);
  if (!shape.error && !shape.fileMissing) {
    if (FileError e = OpenDatabase(session))
      shape.error = e;
    else if (!shape.sound())
      shape = CheckDatabaseShape(session.dos);
  }
  if (shape.error) {
    log.Error(FileErrorText(shape.error));
  } else if (!shape.sound()) {
    log.Error("the database is broken: " + shape.problem + "; " + kRepairAdvice);
  }
  return shape.sound();
}

void ForgetDryRunFiles(CommandSession& session) {
  CloseMasterFiles(session.db);
  for (const std::string& name : session.createdDataFiles) {
    struct stat st;
    const std::string host = HostPathOf(session.dos, name);
    // Removes a file only if it is still empty and a regular file; lstat does not follow a
    // symbolic link, so a link is left in place.
    if (!host.empty() && lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
      unlink(host.c_str());
  }
  session.createdDataFiles.clear();
}

std::string FileErrorText(const FileError& error) {
  return "Can't use " + error.fileName + ": " + std::strerror(error.number) + ". The program ends.";
}

std::string StoppedText(const FileError& error) {
  return "stopped: " + error.fileName + ": " + std::strerror(error.number);
}
