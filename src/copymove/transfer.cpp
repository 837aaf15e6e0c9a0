// The destination check shared by on-line and off-line files, the room
// check, and the transfer itself.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/state.h"
#include "copymove/copymove_run.h"
#include "fsys/fsys.h"
#include "store/records.h"

namespace {

constexpr DialogText kNoSubDirectory = {"  Sub-Directory Does Not Exist  ",
                                        "   {C}reate the Sub-Directory   ",
                                        "        or {ESC} To Exit        "};
constexpr DialogText kCannotCreate = {" ERROR Attempting To Create The ",
                                      "         Sub-Directory!         ",
                                      "  Hit Any Key To Return To Main "};
constexpr DialogText kAlreadyExists = {"      File Allready Exists      ",
                                       "  {O}verwrite Existing File Or  ",
                                       "     {ESC} To Skip This File    "};

// A drive's root ("C:\") always exists, though DirExists cannot test it.
bool IsDriveRoot(std::string_view destination) {
  return destination.size() == 3 && destination[1] == ':' && destination[2] == '\\';
}

// The part of a directory path that names its drive: "C:\" for a full path,
// "\" for one from the current drive's root, "" for a relative one.
std::size_t DrivePartLength(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return !path.empty() && path[0] == '\\' ? 1 : 0;
}

// Creates the missing levels of a directory chain, outermost first.
// False when a level could not be created.
bool MakeDirectoryChain(State& s, const std::string& destination) {
  const std::size_t driveLength = DrivePartLength(destination);
  std::string path = destination.substr(0, driveLength);
  std::string levels = destination.substr(driveLength);
  ReplaceChar(levels, "\\", " ");
  const int count = CountWords(levels);
  std::size_t start = 0;
  for (int level = 1; level <= count; ++level) {
    start = levels.find_first_not_of(' ', start);
    const std::size_t end = std::min(levels.find(' ', start), levels.size());
    if (level > 1) path += '\\';
    path += levels.substr(start, end - start);
    start = end;
    if (DirExists(s.dos, path) != 0 && MakeDir(s.dos, path) != 0) return false;
  }
  return true;
}

// True when both DOS paths name one existing file (the same directory seen
// twice, or two drives mapped onto one place).
bool IsSameFile(State& s, const std::string& a, const std::string& b) {
  const std::string hostA = HostPathOf(s.dos, a);
  const std::string hostB = HostPathOf(s.dos, b);
  if (hostA.empty() || hostB.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(hostA, hostB, ec) && !ec;
}

bool IsDirectory(State& s, const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(HostPathOf(s.dos, path), ec);
}

// A free name beside the target for setting an old file aside; "" if none.
std::string AsideName(State& s, const std::string& destination) {
  for (int n = 0; n < 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "CVOLD%03d.$$$", n);
    std::string candidate = destination + name;
    if (FileExists(s.dos, candidate) != 0) return candidate;
  }
  return "";
}

// A move onto an existing file: the old file is set aside, the new one moved
// in, and only then is the old one deleted; a failed move puts it back.
int MoveReplacing(State& s, const std::string& source, const std::string& destination,
                  const std::string& target) {
  if (IsDirectory(s, target)) return -1;
  const std::string aside = AsideName(s, destination);
  if (aside.empty() || MoveFile(s.dos, target, aside) != 0) return -1;
  if (MoveFile(s.dos, source, target) == 0) {
    DeleteFile(s.dos, aside);
    return 0;
  }
  MoveFile(s.dos, aside, target);
  return -1;
}

}  // namespace

Destination CheckDestination(State& s, CopyMoveRun& run, const std::string& destination) {
  WriteDestination(s, destination);
  const std::string directory = destination.substr(0, destination.size() - 1);
  if (!IsDriveRoot(destination) && DirExists(s.dos, directory) != 0) {
    OpenDialog(s, kNoSubDirectory);
    KeyCode k = ReadChoice(s, {'C', 'c', key::kEsc}, 2);
    if (k == key::kEsc) {
      CloseDialog(s);
      return Destination::kEndRun;
    }
    if (!MakeDirectoryChain(s, destination)) {
      ShowMessage(s, kCannotCreate);
      return Destination::kEndRun;
    }
  }
  const std::string target = destination + run.name;
  if (IsSameFile(s, run.sourceDir + run.name, target)) {
    CloseDialog(s);
    return Destination::kAlreadyInPlace;
  }
  if (FileExists(s.dos, target) == 0) {
    OpenDialog(s, kAlreadyExists);
    run.refused = ReadChoice(s, {'O', 'o', key::kEsc}, 2) == key::kEsc;
  }
  CloseDialog(s);
  return run.refused ? Destination::kRefused : Destination::kReady;
}

bool HasRoomFor(State& s, std::string_view destination, std::int32_t size) {
  // A path without a drive letter lies on the current drive.
  const std::string drive = destination.size() >= 2 && destination[1] == ':'
                                ? UpperCase(destination.substr(0, 3))
                                : CurrentDrive(s.dos);
  const std::int64_t free = s.fixedDiskFree ? *s.fixedDiskFree : DiskFree(s.dos, drive);
  return free - size > 1000;
}

int TransferFile(State& s, const CopyMoveRun& run, const std::string& destination, bool move) {
  const std::string source = run.sourceDir + run.name;
  const std::string target = destination + run.name;
  if (!move) return CopyFile(s.dos, source, target);
  if (FileExists(s.dos, target) == 0) return MoveReplacing(s, source, destination, target);
  return MoveFile(s.dos, source, target);
}
