// File and directory services on the DOS file system of the drive map, and
// four small text routines that the path handling relies on.
//
// Paths are complete DOS paths (or relative to the current directory).
// Every failure is a result value; nothing here ends the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drives.h"

struct stat;

namespace attr {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kVolume = 8;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
}  // namespace attr

// 0 copied; -1 failure. The target keeps the source's stamp; on any failure
// (including a short write) the source is kept and no partial target is left.
int CopyFile(DosSystem& dos, std::string_view source, std::string_view target);

// CopyFile between two host paths already resolved (see ListedDirectory).
int CopyHostFile(const std::string& fromHost, const std::string& toHost);

// 0 moved; -1 failure. A rename on one drive; across drives a copy, then the
// source is deleted once the copy is synced to the disk. An existing target makes it fail
// with nothing changed; on failure errno holds the reason (EEXIST for an existing target).
int MoveFile(DosSystem& dos, std::string_view source, std::string_view target);

// MoveFile between two host paths already resolved (see ListedDirectory):
// on one drive a rename (a copy where the drive spans file systems), across
// drives a copy, then the source is deleted. An existing target is replaced
// only with replace (a rename replaces it at once, a copy once the new file
// is complete); without it the target is never touched.
int MoveHostFile(const std::string& fromHost, const std::string& toHost, bool replace,
                 bool oneDrive);

// 0 when backup now names the present contents of path; -1 failure. For a
// file that is about to be replaced whole through a rename: the backup is a
// second name of the same file where the host allows it (no bytes copied),
// otherwise a copy synced to the disk. An existing backup is replaced. The
// backup is never a symbolic link: a path that is no regular file is not
// kept.
int KeepAsBackup(DosSystem& dos, std::string_view path, std::string_view backup);
// KeepAsBackup on host paths already resolved; errno value or 0.
int KeepHostAsBackup(const std::string& fromHost, const std::string& backupHost);

// True when an entry of that name exists (file or directory).
bool FileExists(DosSystem& dos, std::string_view path);

// How many seconds ago the entry was last modified (lstat: a symlink's own
// time), never less than 0; nullopt when it does not exist. The host clock
// is read, not a frozen one: upload times come from the host.
std::optional<std::int64_t> SecondsSinceModified(DosSystem& dos, std::string_view path);

// True when a directory or ordinary file of that name exists; false also
// for a drive's root and for a path ending in a backslash.
bool DirExists(DosSystem& dos, std::string_view path);

// Number of entries matching a pattern; -1 for an empty pattern.
int CountFiles(DosSystem& dos, std::string_view pattern, int attributeMask);

// Drops what the last CountFiles found, so the next FindFirst searches afresh
// (for code that changes a directory behind the file services' back).
void ForgetCount(DosSystem& dos);

// 0 found (entry filled); DosCode(DosError::invalidPattern) for an empty
// pattern; DosCode(DosError::noMoreFiles) when nothing matches or there is
// no such path.
// Right after CountFiles of the same pattern it goes through what was counted.
int FindFirst(DosSystem& dos, FindEntry& entry, std::string_view pattern, int attributeMask);
// 0 found; DosCode(DosError::noMoreFiles) when there are no more entries.
int FindNext(DosSystem& dos, FindEntry& entry);

// The entry a directory search would give for a host file of that name and
// stat (the name as given: a long name stays long).
FindEntry FindEntryOf(const std::string& name, const struct stat& st);

// Free bytes on a drive; -1 for an empty text or a drive that does not
// exist (the letter must be upper case).
std::int64_t DiskFreeBytes(DosSystem& dos, std::string_view drive);

// Sets a host file's time stamp (local time): 0 set; non-zero failure.
int SetHostFileStamp(const std::string& host, int hour, int minute, int second, int month, int day,
                     int year);

// A directory resolved and listed once, for a run that puts many files into
// it: the host spelling of a name inside it (as path resolution would pick
// it) without a look-up per file. The run adds the names it creates. The
// temporary files an earlier copy or move left in it are removed.
class ListedDirectory {
 public:
  // Resolves and lists a DOS directory (with or without a trailing
  // backslash); a missing directory lists nothing.
  static ListedDirectory Of(DosSystem& dos, std::string_view directory);

  const std::string& host() const { return host_; }
  int drive() const { return drive_; }  // -1 for a directory on no drive
  // True when an entry spelled like the name in any case exists.
  bool Holds(std::string_view name) const;
  // The host path of a name inside the directory: an existing entry's own
  // spelling (an exact match first), else the name as given.
  std::string HostPathOf(std::string_view name) const;
  void Add(const std::string& hostName);
  void Remove(const std::string& hostName);

 private:
  std::string HostNameOf(std::string_view name) const;

  std::string host_;
  int drive_ = -1;
  std::unordered_set<std::string> exact_;
  std::unordered_map<std::string, std::string> byUpper_;  // the first entry in listing order
  // The later spellings of a name that has several, in listing order.
  std::unordered_map<std::string, std::vector<std::string>> otherSpellings_;
};

// 0 created; -1 failure.
int MakeDir(DosSystem& dos, std::string_view path);
// Creates every missing level of a directory path, outermost first
// ("C:\BBS", then "C:\BBS\FILES"); a trailing backslash is ignored and the
// levels that exist are left alone. False at the first level that cannot be
// created.
bool MakeDirectoryChain(DosSystem& dos, std::string_view directory);
// 0 changed; -1 failure.
int ChangeDir(DosSystem& dos, std::string_view path);
// An empty text or a missing drive changes nothing.
void SelectDrive(DosSystem& dos, std::string_view drive);
// "C:" when drive C is current.
std::string CurrentDrive(const DosSystem& dos);
// The current directory without drive and leading backslash; "" at the root.
std::string CurrentDir(const DosSystem& dos);

// Deletes a file; 0 deleted, -1 failure.
int DeleteFile(DosSystem& dos, std::string_view path);

// The names of the ordinary files of a directory that a directory search
// leaves out because their upper-case forms are no DOS 8.3 names ("My
// Upload 2024.zip"), in the directory's own order. Names starting with a
// dot (hidden on the host) are left out of this list too.
std::vector<std::string> NamesOutsideDos(const DosSystem& dos, std::string_view directory);

// The DOS names (upper case) of the symbolic links in a directory that a
// directory search passes over: an upload that is a link is no file.
std::vector<std::string> LinksPassedOver(const DosSystem& dos, std::string_view directory);

// The host path of a DOS path ("" when the drive does not exist); for opening
// files through the host's own calls.
std::string HostPathOf(const DosSystem& dos, std::string_view path);
// The host path of a name to delete or replace (see ResolveDosName): a
// symbolic link there is the name itself; "" when its directory leads out
// of the drive.
std::string HostPathOfName(const DosSystem& dos, std::string_view path);

// 1-based position of the n-th occurrence of ch counted from the right; -1
// when there are fewer, or the text or character is empty, or n is 0.
int FindCharFromRight(std::string_view text, std::string_view ch, int n);
// Replaces every from by to; nothing when from or to is not one character.
void ReplaceChar(std::string& text, std::string_view from, std::string_view to);

// The directory with a backslash at its end (one is added when missing).
std::string WithBackslash(std::string_view directory);
// A directory as the sysop typed it, as the program uses it: upper case,
// trailing blanks removed, ending with a backslash.
std::string NormalizeDirectory(std::string_view typed);
