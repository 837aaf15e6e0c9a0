// The DOS file system on the host: drive letters mapped onto host
// directories, a current drive with a current directory per drive, and the
// resolution of DOS paths onto host paths.
//
// C: is the host root unless CORVANTILE_DRIVE_C names another directory; any
// other letter exists only when CORVANTILE_DRIVE_<letter> names a directory.
// Path components resolve case-insensitively (an exact match wins); "." and
// ".." never climb above a drive's root.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

// One entry of a directory search, as FindFirst and FindNext fill it.
struct FindEntry {
  std::string name;           // 12 characters, blank-padded
  std::string dateText;       // mm/dd/yy
  std::string timeText;       // hh:mm
  std::int32_t size = 0;      // capped at 2,147,483,647, as DOS reports it
  std::int64_t fullSize = 0;  // the host's own figure, for uploads of 2 GiB and more
  std::int16_t attributes = 0;
  std::int16_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
  std::int16_t second = 0;  // the host's own second (a DOS stamp would halve it)
};

struct DosSystem {
  std::array<std::string, 26> roots;       // host directory per drive, "" = none
  std::array<std::string, 26> currentDir;  // per drive, without leading backslash
  int currentDrive = 2;                    // 0 = A:
  // The single directory search in progress.
  std::vector<FindEntry> search;
  std::size_t searchNext = 0;
  // What the last CountFiles found, until a file operation changes anything:
  // the FindFirst that callers make right after counting starts from it.
  std::string countedPattern;
  int countedMask = -1;
  // Set by tests to freeze the clock.
  std::optional<DateTime> fixedClock;

  bool DriveExists(int drive) const { return drive >= 0 && drive < 26 && !roots[drive].empty(); }
};

// Maps the drives from the environment and takes the host working directory
// as the current drive and directory. Returns false with a message when the
// working directory lies outside every drive.
bool InitDrivesFromEnvironment(DosSystem& dos, std::string& error);

// Maps one drive letter onto a host directory (tests map C: to a temporary one).
void MapDrive(DosSystem& dos, char letter, const std::string& hostDirectory);

// Sets the current drive and directory from a host directory inside a drive.
bool SetCurrentFromHost(DosSystem& dos, const std::string& hostDirectory);

struct ResolvedPath {
  int drive = -1;
  std::string host;  // the host path (existing components in their host spelling)
};

// Resolves a DOS path (absolute, drive-relative or relative to the current
// directory) onto the host. Missing components keep the spelling given.
// nullopt also for a path that leads out of its drive's host directory
// through a symbolic link (see ClimbsAboveRoot and LeadsOutOfDrive for
// telling why).
std::optional<ResolvedPath> ResolveDosPath(const DosSystem& dos, std::string_view dosPath);

// The same for a name that is to be deleted, replaced or made: only the
// directory it lies in must stay inside the drive; the last component is
// the name itself, never what a symbolic link of that name points at.
std::optional<ResolvedPath> ResolveDosName(const DosSystem& dos, std::string_view dosPath);

// True when the path's ".." components would climb above its drive's root
// (which resolution stops at the root instead).
bool ClimbsAboveRoot(const DosSystem& dos, std::string_view dosPath);

// True when the path's drive exists but its host path leads out of the
// drive's host directory through a symbolic link.
bool LeadsOutOfDrive(const DosSystem& dos, std::string_view dosPath);

// The host directory of the current drive and directory.
std::string CurrentHostDirectory(const DosSystem& dos);

// The punctuation a DOS file name may hold besides letters and digits.
inline constexpr std::string_view kDosNamePunctuation = "!#$%&'()-@^_`{}~";

// The one rule for a DOS file name, used wherever a name comes in (the
// directory search, listings, archive members, the command line, the record
// form): 1-8 characters, optionally a dot and 1-3 more, of ASCII letters,
// digits and kDosNamePunctuation. Either case passes; the directory search
// asks about the upper-cased name.
bool IsValid83Name(std::string_view name);

// DOS wildcard match of an 8.3 name against a pattern ("*" ends a part, "?" any one).
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
