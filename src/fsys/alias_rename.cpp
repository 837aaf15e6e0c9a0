/*
 * Lists the regular files of a directory whose upper-cased names are no DOS names, and renames
 * such files on disk to aliases the caller supplies. Each public call resolves the DOS directory
 * to a host path afresh and keeps nothing open afterwards, so a caller can list once, rename many
 * times and sync at the end. Trouble comes back as an empty result or an errno value, except from
 * SyncDirectory, which reports nothing.
 */
#include "fsys/alias_rename.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "fsys/fsys.h"
#include "platform/host_files.h"
#include "platform/text.h"

namespace {

// The directory's host path, "" when it leads out of its drive or its
// drive does not exist.
std::string HostDirectory(const DosSystem& dos, std::string_view directory) {
  const auto resolved = ResolveDosPath(dos, directory.empty() ? "." : directory);
  return resolved ? resolved->host : std::string();
}

// renameat2 without replacing; where the file system cannot (EINVAL), a
// link made exclusively under the new name and the old one removed.
int RenameNoReplace(int dir, const char* from, const char* to) {
  if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
  // Any other errno is a final answer: EEXIST, for example, is returned here without trying the
  // link.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (linkat(dir, from, dir, to, 0) != 0) return errno;
  if (unlinkat(dir, from, 0) == 0) return 0;
  // Saved first, since the unlinkat that takes the new link back may overwrite errno.
  const int reason = errno;
  unlinkat(dir, to, 0);  // the file keeps the name it came with
  return reason;
}

}  // namespace

LongNamedFiles ReadLongNamedFiles(const DosSystem& dos, std::string_view directory) {
  LongNamedFiles found;
  const std::string host = HostDirectory(dos, directory);
  DIR* d = host.empty() ? nullptr : opendir(host.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string upper = UpperCase(name);
    found.takenNames.insert(upper);
    struct stat st;
    if (name[0] == '.' || IsValid83Name(upper) ||
        fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Pushed together with its time, so index i means the same file in both vectors.
    found.longNames.push_back(name);
    found.modified.push_back(static_cast<std::int64_t>(st.st_mtime));
  }
  closedir(d);
  return found;
}

std::optional<FindEntry> LongNamedEntry(const DosSystem& dos, std::string_view directory,
                                        const std::string& longName) {
  const std::string host = HostDirectory(dos, directory);
  struct stat st;
  // A slash would let the name reach into another directory.
  if (host.empty() || longName.find('/') != std::string::npos ||
      lstat((host + "/" + longName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return FindEntryOf(longName, st);
}

int RenameToAlias(DosSystem& dos, std::string_view directory, const std::string& longName,
                  const std::string& alias) {
  // Dropped before any check, so even a failed call makes the next FindFirst read the directory
  // again.
  ForgetCount(dos);
  if (longName.empty() || longName.find('/') != std::string::npos || !IsValid83Name(alias))
    return EINVAL;
  const std::string host = HostDirectory(dos, directory);
  if (host.empty()) return EXDEV;
  // The check and the rename both go through this descriptor, so they act on one directory even if
  // its path changes meanwhile.
  const int dir = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  struct stat st;
  int result = 0;
  if (fstatat(dir, longName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    result = errno;
  else if (S_ISLNK(st.st_mode))
    result = ELOOP;
  else if (!S_ISREG(st.st_mode))
    result = kNotRegularFile;
  else
    result = RenameNoReplace(dir, longName.c_str(), alias.c_str());
  close(dir);
  return result;
}

void SyncDirectory(const DosSystem& dos, std::string_view directory) {
  const std::string host = HostDirectory(dos, directory);
  const int dir = host.empty() ? -1 : open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}
