// Copying and moving files from a source directory into their areas.
//
// Every file of the source directory whose name has an extension is looked
// up in the index (the first entry in index order carrying the name wins,
// deleted entries never match). An on-line file ('+') is copied or moved into
// its record's directory; an off-line file ('-') is deleted, moved to another
// directory or left, as the policy says; every other file is left with its
// reason. The master database is read, and a transferred file's record gets
// the file's size when it differs (the largest the 32-bit field holds for a
// file of 2 GiB or more).
//
// The job decides what the policy decides. Where the policy says
// Decision::ask, the job asks its face at that point (the full-screen
// program asks the sysop there); the face also hears of each step so that a
// screen can draw it. A face that only answers from nothing may use the
// defaults, which refuse every question.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/decision.h"
#include "platform/drives.h"
#include "store/database.h"

enum class TransferMode { copy, move };

// What becomes of a file the master database marks off-line.
enum class OffLineAction { leave, remove, moveAway };

struct CopyMovePolicy {
  TransferMode mode = TransferMode::copy;
  // Transferred files get the current date and time (on-line files only, as
  // the program has always done).
  bool stampNow = true;
  OffLineAction offLine = OffLineAction::leave;
  // Where off-line files go with moveAway: with askOffLineDestination the
  // face is asked for each file, this being the first destination offered
  // (each answer is offered for the next file); otherwise the place itself.
  std::string offLineDestination;
  bool askOffLineDestination = false;
  // A missing destination directory chain: created (yes), or the file is
  // left as directoryMissing (no); with ask, a refusal ends the run.
  Decision createDirectories = Decision::ask;
  // An existing target: replaced (yes) or the file is left as
  // overwriteDenied (no).
  Decision overwrite = Decision::ask;
  // After a failed transfer: the file is left as skippedOnError (yes) or
  // the run ends (no).
  Decision skipFailed = Decision::ask;
  // Every file is decided and told as in a real run, but nothing is
  // copied, moved, deleted, stamped or created; the run goes on as if it had.
  bool dryRun = false;
};

// How one file of the run ended.
enum class FileResult {
  transferred,       // copied or moved into its area
  offLineDeleted,    // off-line, deleted from the source directory
  offLineMoved,      // off-line, moved to the off-line destination
  offLineLeft,       // off-line, left where it is (or could not be deleted)
  notInDatabase,     // no index entry carries the name
  noPath,            // the record has no directory ("None" or blank)
  cdRom,             // the record marks it on CD-ROM ('@')
  notOnLine,         // any other availability mark
  overwriteDenied,   // the target exists and was not to be replaced
  skippedOnError,    // the transfer failed and the file was skipped
  alreadyInPlace,    // the target is the source file itself
  directoryMissing,  // the destination is missing and was not to be created
  leavesDrive,       // the destination leads out of its drive through a symbolic link
};

// The reason the not-moved list shows for a file (19 characters); every
// off-line result reads "-Marked As OFF-LINE".
std::string_view ReasonText(FileResult result);

struct SourceFile {
  std::string name;  // upper case, without trailing blanks
  std::int64_t size = 0;
};

// The largest size the record's 32-bit field holds.
inline constexpr std::int64_t kLargestRecordSize = 2147483647;

struct FileOutcome {
  SourceFile file;
  FileResult result = FileResult::notInDatabase;
  std::string destination;  // the directory it went to or was meant for ("" if none)
  std::string reason;       // why a transfer failed, in the system's words ("" otherwise)
  // A transferred file whose record held another size: the size it held
  // (the record now holds the file's, or kLargestRecordSize).
  std::optional<std::int32_t> recordSizeBefore;
};

// The running figures: files transferred into their areas and their bytes.
struct CopyMoveTally {
  int transferred = 0;
  std::int64_t totalBytes = 0;
};

enum class RunEnd {
  allFiles,         // every file was handled
  refused,          // a question was answered with the end of the run
  noRoom,           // a destination drive had no room for a file
  directoryFailed,  // a directory of a destination chain could not be made
  fileError,        // a data file could not be read (see error)
  stopped,          // the face asked for a stop; the file in hand was finished
};

struct CopyMoveOutcome {
  std::vector<FileOutcome> files;  // every file handled, in order
  CopyMoveTally tally;
  RunEnd end = RunEnd::allFiles;
  FileError error;
};

// The questions and steps of a run. The job calls the step functions in the
// order of the run; the question functions only where the policy says ask.
class CopyMoveFace {
 public:
  virtual ~CopyMoveFace() = default;

  // A file is taken up.
  virtual void FileStarted(const SourceFile& file) { (void)file; }
  // The destination directory of the current file is known.
  virtual void DestinationChosen(const std::string& destination) { (void)destination; }
  // The destination check is over (whether or not a question was asked).
  virtual void DestinationSettled() {}
  // The transfer of the current file begins: into its area (onLine) or to
  // the off-line destination.
  virtual void TransferStarting(const SourceFile& file, bool onLine) {
    (void)file;
    (void)onLine;
  }
  // The current file is done, with the figures after it.
  virtual void FileDone(const FileOutcome& outcome, const CopyMoveTally& tally) {
    (void)outcome;
    (void)tally;
  }
  // The run ends early: a directory could not be made (reason: why, in the
  // system's words), or (on-line) the destination drive has no room.
  virtual void RunEnding(RunEnd end, const std::string& reason) {
    (void)end;
    (void)reason;
  }
  // Asked before each file: true ends the run there (RunEnd::stopped).
  virtual bool StopRequested() { return false; }

  // Questions. True creates the missing directory chain; false ends the run.
  virtual bool CreateDirectories(const std::string& destination) {
    (void)destination;
    return false;
  }
  // True replaces the existing target.
  virtual bool Overwrite(const std::string& target) {
    (void)target;
    return false;
  }
  // True skips the file after a failed transfer (reason: why it failed, in
  // the system's words); false ends the run.
  virtual bool SkipAfterFailure(const SourceFile& file, const std::string& reason) {
    (void)file;
    (void)reason;
    return false;
  }
  // The off-line destination for the file, offered is the last one; the
  // answer is the directory as typed (never empty). nullopt ends the run.
  virtual std::optional<std::string> OffLineDestination(const std::string& offered) {
    (void)offered;
    return std::nullopt;
  }
  // The off-line destination's drive has no room for the file: a new
  // destination as typed, "" to check the same one again, nullopt to end
  // the run. Without askOffLineDestination the job ends the run itself.
  virtual std::optional<std::string> NoRoomForOffLine(const std::string& destination) {
    (void)destination;
    return std::nullopt;
  }
};

// The ordinary files of the source directory (upper case, ending with a
// backslash) whose names have an extension, in the directory's own order.
std::vector<SourceFile> ListSourceFiles(DosSystem& dos, const std::string& sourceDir);

struct CopyMoveRequest {
  std::string sourceDir;  // upper case, ends with a backslash
  std::vector<SourceFile> files;
  // The free bytes every drive reports to the room checks (tests); by
  // default each drive's own figure.
  std::optional<std::int64_t> fixedDiskFree;
};

// Runs the request over the files in order. The index is read once, at the
// start (not at all when there are no files); a master record that cannot
// be read or written ends the run with RunEnd::fileError.
CopyMoveOutcome RunCopyMove(Database& db, DosSystem& dos, const CopyMoveRequest& request,
                            const CopyMovePolicy& policy, CopyMoveFace& face);

// A face that asks nothing and shows nothing.
CopyMoveFace& NoCopyMoveFace();

// True when the destination's drive (its own, or the current one for a path
// without a drive) has more than 1000 bytes left after size bytes.
bool HasRoomFor(DosSystem& dos, std::string_view destination, std::int64_t size,
                std::optional<std::int64_t> fixedDiskFree);

// The size a record stores for a file of that many bytes.
std::int32_t RecordSizeOf(std::int64_t bytes);
