#include "jobs/transfer/copy_move.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "fsys/fsys.h"
#include "jobs/adding/known_files.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace {

// The names of the files to copy or move looked up in one pass over the
// index entries 1 to indexCount: the first entry carrying a name wins and
// deleted entries never match. An index removed since it was opened is an
// error: the files would all read as not in the database.
FileError LookUpNames(const Database& db, const std::vector<SourceFile>& files, IndexTable& names) {
  if (db.indexCount > 0 && !db.indexFile.PathExists()) return db.indexFile.ErrorOf(ENOENT);
  std::vector<std::string> asked;
  asked.reserve(files.size());
  for (const SourceFile& file : files) asked.push_back(file.name);
  return LoadIndexTableFor(db, names, asked);
}

// The system's words for an errno value; "" when no reason was left.
std::string SystemReason(int error) {
  return error == 0 ? "" : std::strerror(error);
}

// A drive's root ("C:\") always exists, though DirExists cannot test it.
bool IsDriveRoot(std::string_view destination) {
  return destination.size() == 3 && destination[1] == ':' && destination[2] == '\\';
}

// True when both host paths name one existing file (the same directory seen
// twice, or two drives mapped onto one place).
bool IsSameFile(const std::string& hostA, const std::string& hostB) {
  if (hostA.empty() || hostB.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(hostA, hostB, ec) && !ec;
}

std::string BaseName(const std::string& hostPath) {
  return hostPath.substr(hostPath.rfind('/') + 1);
}

// The drive a destination lies on: a path without a drive letter lies on
// the current drive.
std::string DriveOf(DosSystem& dos, std::string_view destination) {
  return destination.size() >= 2 && destination[1] == ':' ? UpperCase(destination.substr(0, 3))
                                                          : CurrentDrive(dos);
}

// The free space of each drive, asked once per run and lowered by what the
// run writes; asked again whenever the estimate comes near the file's size,
// so a file is refused for room only on a fresh figure.
class RoomGauge {
 public:
  RoomGauge(DosSystem& dos, std::optional<std::int64_t> fixedDiskFree)
      : dos_(dos), fixed_(fixedDiskFree) {}

  bool HasRoomFor(std::string_view destination, std::int64_t size) {
    if (fixed_) return ::HasRoomFor(dos_, destination, size, fixed_);
    const std::string drive = DriveOf(dos_, destination);
    auto known = free_.find(drive);
    if (known == free_.end() || known->second - size < kMargin)
      known = free_.insert_or_assign(drive, DiskFreeBytes(dos_, drive)).first;
    return known->second - size > 1000;
  }

  // A file of that size was written on the destination's drive.
  void Wrote(std::string_view destination, std::int64_t size) {
    auto known = free_.find(DriveOf(dos_, destination));
    if (known != free_.end()) known->second -= (size + 2 * kBlock - 1) / kBlock * kBlock;
  }

 private:
  static constexpr std::int64_t kBlock = 4096;
  static constexpr std::int64_t kMargin = 64ll << 20;
  DosSystem& dos_;
  std::optional<std::int64_t> fixed_;
  std::unordered_map<std::string, std::int64_t> free_;
};

// True when the file and the directory lie on one file system, so that a
// move between them is a rename and takes no room.
bool OnOneFileSystem(const std::string& fileHost, const std::string& directoryHost) {
  struct stat file, directory;
  return lstat(fileHost.c_str(), &file) == 0 && stat(directoryHost.c_str(), &directory) == 0 &&
         file.st_dev == directory.st_dev;
}

bool Decide(Decision permission, bool asked) {
  return permission == Decision::ask ? asked : permission == Decision::yes;
}

// One run: the request, the policy, the face and the figures so far.
class Run {
 public:
  Run(Database& db, DosSystem& dos, const CopyMoveRequest& request, const CopyMovePolicy& policy,
      CopyMoveFace& face)
      : db_(db),
        dos_(dos),
        request_(request),
        policy_(policy),
        face_(face),
        room_(dos, request.fixedDiskFree),
        lastOffLine_(policy.offLineDestination) {}

  CopyMoveOutcome Go() {
    IndexTable names;
    if (!request_.files.empty()) {
      if (FileError error = LookUpNames(db_, request_.files, names))
        return Ended(RunEnd::fileError, error);
    }
    // The transfers below change directories behind the file services' back.
    ForgetCount(dos_);
    for (const SourceFile& file : request_.files) {
      if (face_.StopRequested()) return Ended(RunEnd::stopped, {});
      face_.FileStarted(file);
      FileOutcome done{file, FileResult::notInDatabase, "", "", std::nullopt};
      if (std::optional<RunEnd> end = HandleFile(names, done)) {
        if (*end == RunEnd::noRoom || *end == RunEnd::directoryFailed)
          face_.RunEnding(*end, endReason_);
        return Ended(*end, error_);
      }
      outcome_.files.push_back(done);
      face_.FileDone(done, outcome_.tally);
    }
    return std::move(outcome_);
  }

 private:
  using Step = std::optional<RunEnd>;  // a value ends the run

  CopyMoveOutcome Ended(RunEnd end, const FileError& error) {
    outcome_.end = end;
    outcome_.error = error;
    return std::move(outcome_);
  }

  Step HandleFile(const IndexTable& names, FileOutcome& done) {
    const std::int32_t masterRecord = MasterRecordOfAskedName(names, done.file.name);
    if (masterRecord == 0) return {};  // notInDatabase
    MasterRecord master;
    if (FileError error = ReadMaster(db_, masterRecord, master)) {
      error_ = error;
      return RunEnd::fileError;
    }
    switch (master.availability) {
      case '+':
        return HandleOnLineFile(masterRecord, master, done);
      case '-':
        return HandleOffLineFile(done);
      case '@':
        done.result = FileResult::cdRom;
        return {};
      default:
        done.result = FileResult::notOnLine;
        return {};
    }
  }

  Step HandleOnLineFile(std::int32_t masterRecord, const MasterRecord& master, FileOutcome& done) {
    std::string destination = TrimRight(master.path);
    if (destination == "None" || destination.empty()) {
      done.result = FileResult::noPath;
      return {};
    }
    destination = WithBackslash(destination);
    done.destination = destination;
    if (Step end = CheckDestination(done)) return end;
    if (done.result != FileResult::transferred) return {};
    if (TakesRoom(destination, done.file, policy_.mode) &&
        !room_.HasRoomFor(destination, done.file.size))
      return RunEnd::noRoom;
    face_.TransferStarting(done.file, true);
    if (Step end = TransferOrSkip(done, policy_.mode)) return end;
    if (done.result != FileResult::transferred) return {};
    if (!policy_.dryRun) {
      if (Step end = FollowSize(masterRecord, master, done)) return end;
    }
    if (policy_.stampNow && !policy_.dryRun)
      StampWithNow(Listing(destination).HostPathOf(done.file.name));
    ++outcome_.tally.transferred;
    outcome_.tally.totalBytes += done.file.size;
    return {};
  }

  Step HandleOffLineFile(FileOutcome& done) {
    done.result = FileResult::offLineLeft;
    switch (policy_.offLine) {
      case OffLineAction::leave:
        return {};
      case OffLineAction::remove:
        if (DeleteOffLineFile(done.file)) done.result = FileResult::offLineDeleted;
        return {};
      case OffLineAction::moveAway:
        return MoveOffLineFile(done);
    }
    return {};
  }

  // A read-only file is kept, as the DOS file system would refuse to delete
  // it; a file that cannot go stays and is listed like the others.
  bool DeleteOffLineFile(const SourceFile& file) {
    ListedDirectory& from = Listing(request_.sourceDir);
    const std::string host = from.HostPathOf(file.name);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0)
      return false;
    if (!policy_.dryRun && unlink(host.c_str()) != 0) return false;
    from.Remove(BaseName(host));
    return true;
  }

  // A copy takes room on the destination's drive; a move only where it is
  // no rename (across drives, or across file systems inside one drive).
  bool TakesRoom(const std::string& destination, const SourceFile& file, TransferMode mode) {
    if (mode == TransferMode::copy) return true;
    const ListedDirectory& from = Listing(request_.sourceDir);
    const ListedDirectory& into = Listing(destination);
    return from.drive() != into.drive() ||
           !OnOneFileSystem(from.HostPathOf(file.name), into.host());
  }

  // The record follows the file it now describes.
  Step FollowSize(std::int32_t masterRecord, MasterRecord master, FileOutcome& done) {
    const std::int32_t size = RecordSizeOf(done.file.size);
    if (master.size == size) return {};
    done.recordSizeBefore = master.size;
    master.size = size;
    if (FileError error = WriteMaster(db_, masterRecord, master)) {
      error_ = error;
      return RunEnd::fileError;
    }
    return {};
  }

  Step MoveOffLineFile(FileOutcome& done) {
    std::optional<std::string> destination = OffLineDestination();
    if (!destination) return RunEnd::refused;
    if (Step end = WaitForRoom(*destination, done.file)) return end;
    done.destination = *destination;
    if (Step end = CheckDestination(done)) return end;
    if (done.result != FileResult::transferred) return {};
    face_.TransferStarting(done.file, false);
    if (Step end = TransferOrSkip(done, TransferMode::move)) return end;
    if (done.result == FileResult::transferred) done.result = FileResult::offLineMoved;
    return {};
  }

  std::optional<std::string> OffLineDestination() {
    if (!policy_.askOffLineDestination) return NormalizeDirectory(lastOffLine_);
    std::optional<std::string> typed = face_.OffLineDestination(lastOffLine_);
    if (!typed) return std::nullopt;
    lastOffLine_ = NormalizeDirectory(*typed);
    return lastOffLine_;
  }

  // Waits until the destination's drive has room for the file; the face may
  // name another destination meanwhile.
  Step WaitForRoom(std::string& destination, const SourceFile& file) {
    while (TakesRoom(destination, file, TransferMode::move) &&
           !room_.HasRoomFor(destination, file.size)) {
      if (!policy_.askOffLineDestination) return RunEnd::noRoom;
      std::optional<std::string> typed = face_.NoRoomForOffLine(destination);
      if (!typed) return RunEnd::refused;
      if (typed->empty()) continue;
      lastOffLine_ = NormalizeDirectory(*typed);
      destination = lastOffLine_;
    }
    return {};
  }

  // Offers to create a missing directory chain and decides about an existing
  // target. Leaves done.result at transferred when the file may go.
  Step CheckDestination(FileOutcome& done) {
    const std::string& destination = done.destination;
    face_.DestinationChosen(destination);
    if (!exists_.count(destination) && LeadsOutOfDrive(dos_, destination)) {
      done.result = FileResult::leavesDrive;  // that area's files stay; the others go on
      return {};
    }
    if (!IsDriveRoot(destination) && !DirectoryExists(destination)) {
      const bool asked = policy_.createDirectories == Decision::ask;
      if (!Decide(policy_.createDirectories, asked && face_.CreateDirectories(destination))) {
        if (asked) return RunEnd::refused;
        done.result = FileResult::directoryMissing;
        return {};
      }
      errno = 0;
      if (!policy_.dryRun && !MakeDirectoryChain(dos_, destination)) {
        endReason_ = SystemReason(errno);
        return RunEnd::directoryFailed;
      }
      Created(destination);
    }
    const std::string target = destination + done.file.name;
    const ListedDirectory& into = Listing(destination);
    const bool targetExists = into.Holds(done.file.name);
    if (targetExists && IsSameFile(Listing(request_.sourceDir).HostPathOf(done.file.name),
                                   into.HostPathOf(done.file.name))) {
      face_.DestinationSettled();
      done.result = FileResult::alreadyInPlace;
      return {};
    }
    bool replace = true;
    if (targetExists) {
      const bool asked = policy_.overwrite == Decision::ask;
      replace = Decide(policy_.overwrite, asked && face_.Overwrite(target));
    }
    face_.DestinationSettled();
    done.result = replace ? FileResult::transferred : FileResult::overwriteDenied;
    return {};
  }

  Step TransferOrSkip(FileOutcome& done, TransferMode mode) {
    if (TransferListed(done, mode)) return {};
    const bool asked = policy_.skipFailed == Decision::ask;
    if (!Decide(policy_.skipFailed, asked && face_.SkipAfterFailure(done.file, done.reason)))
      return RunEnd::refused;
    done.result = FileResult::skippedOnError;
    return {};
  }

  // Both go between the host paths the listings give (no path is resolved
  // per file, so a run stays linear in the files of a directory); an
  // existing target is replaced only once the new file is complete, and
  // only when the run decided so. The listings learn what changed, and the
  // file's size is taken from the file now in place.
  bool TransferListed(FileOutcome& done, TransferMode mode) {
    ListedDirectory& from = Listing(request_.sourceDir);
    ListedDirectory& into = Listing(done.destination);
    const std::string sourceHost = from.HostPathOf(done.file.name);
    const std::string targetHost = into.HostPathOf(done.file.name);
    const bool moved = mode == TransferMode::move;
    const bool tookRoom = TakesRoom(done.destination, done.file, mode);
    const bool oneDrive = from.drive() == into.drive();
    errno = 0;
    // A dry run's listings change as the real run's would.
    if (!policy_.dryRun &&
        (moved ? MoveHostFile(sourceHost, targetHost, into.Holds(done.file.name), oneDrive)
               : CopyHostFile(sourceHost, targetHost)) != 0) {
      done.reason = SystemReason(errno);
      return false;
    }
    if (tookRoom) room_.Wrote(done.destination, done.file.size);
    if (moved) from.Remove(BaseName(sourceHost));
    into.Add(BaseName(targetHost));
    struct stat st;
    if (lstat(targetHost.c_str(), &st) == 0) done.file.size = st.st_size;
    return true;
  }

  // Each directory is resolved and listed once per run (keyed by its host
  // path, so two spellings of one directory share their listing).
  ListedDirectory& Listing(const std::string& directory) {
    auto host = hostOf_.find(directory);
    if (host != hostOf_.end()) {
      auto listed = listings_.find(host->second);
      if (listed != listings_.end()) return listed->second;
    }
    ListedDirectory listed = ListedDirectory::Of(dos_, directory);
    hostOf_.insert_or_assign(directory, listed.host());
    return listings_.insert_or_assign(listed.host(), std::move(listed)).first->second;
  }

  // Only an answer of yes is kept: a missing directory is looked for again.
  bool DirectoryExists(const std::string& destination) {
    if (exists_.count(destination) > 0) return true;
    if (!DirExists(dos_, destination.substr(0, destination.size() - 1))) return false;
    exists_.insert(destination);
    return true;
  }

  // A directory chain was made: its listing (empty or not) is read afresh.
  void Created(const std::string& destination) {
    exists_.insert(destination);
    auto host = hostOf_.find(destination);
    if (host != hostOf_.end()) listings_.erase(host->second);
    hostOf_.erase(destination);
  }

  void StampWithNow(const std::string& host) {
    const DateTime now = Now(dos_.fixedClock);
    SetHostFileStamp(host, now.hour, now.minute, now.second, now.month, now.day, now.year);
  }

  Database& db_;
  DosSystem& dos_;
  const CopyMoveRequest& request_;
  const CopyMovePolicy& policy_;
  CopyMoveFace& face_;
  RoomGauge room_;
  std::unordered_map<std::string, std::string> hostOf_;  // directory -> host path
  std::unordered_map<std::string, ListedDirectory> listings_;
  std::unordered_set<std::string> exists_;  // directories known to exist
  std::string lastOffLine_;
  FileError error_;
  std::string endReason_;  // why a directory chain could not be made
  CopyMoveOutcome outcome_;
};

}  // namespace

std::string_view ReasonText(FileResult result) {
  switch (result) {
    case FileResult::transferred:
      return "";
    case FileResult::offLineDeleted:
    case FileResult::offLineMoved:
    case FileResult::offLineLeft:
      return "-Marked As OFF-LINE";
    case FileResult::notInDatabase:
      return "NOT In CORVDATA.BBS";
    case FileResult::noPath:
      return "-No Path Defined!!!";
    case FileResult::cdRom:
      return "-Marked As CD-ROM  ";
    case FileResult::notOnLine:
      return "-Not Marked ON-LINE";
    case FileResult::overwriteDenied:
      return "* Overwrite Denied ";
    case FileResult::skippedOnError:
      return "* Skipped On Error!";
    case FileResult::alreadyInPlace:
      return "* Already In Place ";
    case FileResult::directoryMissing:
      return "* No Sub-Directory ";
    case FileResult::leavesDrive:
      return "* Leads Off Drive! ";
  }
  return "";
}

std::vector<SourceFile> ListSourceFiles(DosSystem& dos, const std::string& sourceDir) {
  const std::string pattern = sourceDir + "*.*";
  std::vector<SourceFile> files;
  files.reserve(static_cast<std::size_t>(std::max(0, CountFiles(dos, pattern, attr::kArchive))));
  FindEntry entry;
  for (int found = FindFirst(dos, entry, pattern, attr::kArchive); found == 0;
       found = FindNext(dos, entry)) {
    std::string name = TrimRight(entry.name);
    if (name.find('.') != std::string::npos) files.push_back({name, entry.fullSize});
  }
  return files;
}

CopyMoveOutcome RunCopyMove(Database& db, DosSystem& dos, const CopyMoveRequest& request,
                            const CopyMovePolicy& policy, CopyMoveFace& face) {
  return Run(db, dos, request, policy, face).Go();
}

CopyMoveFace& NoCopyMoveFace() {
  static CopyMoveFace face;
  return face;
}

bool HasRoomFor(DosSystem& dos, std::string_view destination, std::int64_t size,
                std::optional<std::int64_t> fixedDiskFree) {
  const std::int64_t free =
      fixedDiskFree ? *fixedDiskFree : DiskFreeBytes(dos, DriveOf(dos, destination));
  return free - size > 1000;
}

std::int32_t RecordSizeOf(std::int64_t bytes) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(bytes, 0, kLargestRecordSize));
}
