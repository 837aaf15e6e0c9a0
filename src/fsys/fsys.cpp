#include "fsys/fsys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "fsys/temporary.h"
#include "platform/host_files.h"
#include "platform/text.h"

namespace {

// Gives callers a single test for both an empty path and one that can't be resolved.
std::optional<ResolvedPath> Resolve(const DosSystem& dos, std::string_view path) {
  if (path.empty()) return std::nullopt;
  return ResolveDosPath(dos, path);
}

// Splits a DOS pattern into its directory part and its last component.
void SplitPattern(std::string_view pattern, std::string& dir, std::string& last) {
  // The directory part keeps its separator: "C:\GAMES\*.ZIP" splits into "C:\GAMES\" and "*.ZIP",
  // and "C:*.ZIP" into "C:" and "*.ZIP".
  std::size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos) {
    std::size_t colon = pattern.find(':');
    cut = colon == std::string_view::npos ? std::string_view::npos : colon;
    dir = colon == std::string_view::npos ? "" : std::string(pattern.substr(0, colon + 1));
    last = std::string(colon == std::string_view::npos ? pattern : pattern.substr(colon + 1));
    return;
  }
  dir = std::string(pattern.substr(0, cut + 1));
  last = std::string(pattern.substr(cut + 1));
}

FindEntry MakeEntry(const std::string& name, const struct stat& st) {
  FindEntry e;
  e.name = PadRight(name, 12);
  std::tm tm{};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  char date[40], time[40];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
  std::snprintf(time, sizeof time, "%02d:%02d", tm.tm_hour, tm.tm_min);
  e.dateText = date;
  e.timeText = time;
  long long size = st.st_size;
  e.size = static_cast<std::int32_t>(size > 2147483647LL ? 2147483647LL : size);
  e.fullSize = size;
  int attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= attr::kDirectory;
  } else {
    attributes |= attr::kArchive;
  }
  if ((st.st_mode & 0222) == 0) attributes |= attr::kReadOnly;
  e.attributes = static_cast<std::int16_t>(attributes);
  e.month = static_cast<std::int16_t>(tm.tm_mon + 1);
  e.day = static_cast<std::int16_t>(tm.tm_mday);
  e.year = static_cast<std::int16_t>(tm.tm_year);
  e.hour = static_cast<std::int16_t>(tm.tm_hour);
  e.minute = static_cast<std::int16_t>(tm.tm_min);
  e.second = static_cast<std::int16_t>(tm.tm_sec);
  return e;
}

// Collects the entries of a pattern in the directory's own order.
std::vector<FindEntry> Search(DosSystem& dos, std::string_view pattern, int mask) {
  std::vector<FindEntry> found;
  std::string dir, last;
  SplitPattern(pattern, dir, last);
  if (last.empty()) return found;
  auto resolved = ResolveDosPath(dos, dir.empty() ? "." : dir);
  if (!resolved) return found;
  DIR* d = opendir(resolved->host.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string upper = UpperCase(name);
    if (!IsValid83Name(upper) || !MatchesDosPattern(last, upper)) continue;
    struct stat st;
    // An upload that is a symbolic link is no file: it is not followed.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && !(mask & attr::kDirectory)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    found.push_back(MakeEntry(upper, st));
  }
  closedir(d);
  return found;
}

// write may accept only part of the data, so the loop moves on by what was taken until nothing is
// left.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the open source into the new temporary file in 64 KiB blocks (few
// system calls per file, the buffer warm) with the source's stamp. The
// buffer starts on a page boundary: the kernel copies from the page cache
// into a buffer a few bytes off one several times slower.
bool CopyBytes(int in, int out, const struct stat& st) {
  alignas(4096) static thread_local std::array<char, 1 << 16> buffer;
  char* block = buffer.data();
  for (;;) {
    ssize_t n = read(in, block, buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!WriteAll(out, block, static_cast<std::size_t>(n))) return false;
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  return futimens(out, times) == 0;
}

// Copies host file to host file through a new temporary file beside the
// target (see fsys/temporary.h), with the source's stamp; nothing is left
// on failure. A durable copy is synced, and so is its directory after the
// rename, before this returns.
bool CopyHost(const std::string& from, const std::string& to, bool durable) {
  int in = -1;
  if (OpenRegularFile("", from, LastLink::noLink, in) != 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return false;
  }
  TemporaryFile temp;
  if (CreateTemporaryBeside(to, temp) != 0) {
    close(in);
    return false;
  }
  AdoptModeOf(temp.fd, to);
  bool ok = CopyBytes(in, temp.fd, st);
  if (ok && durable && fsync(temp.fd) != 0) ok = false;
  if (close(temp.fd) != 0) ok = false;
  close(in);
  if (ok && rename(temp.path.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.path.c_str());
  ForgetTemporary(temp.path);
  if (ok && durable && SyncDirectoryOf(to) != 0) ok = false;
  return ok;
}

bool IsDirectoryHost(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// FindFirst turns away empty patterns, so an empty countedPattern can't match and the next
// FindFirst reads the directory again.
void ForgetCount(DosSystem& dos) {
  dos.countedPattern.clear();
  dos.countedMask = -1;
}

// An existing target file is replaced, unlike in MoveFile.
int CopyFile(DosSystem& dos, std::string_view source, std::string_view target) {
  ForgetCount(dos);
  auto from = Resolve(dos, source);
  auto to = Resolve(dos, target);
  if (!from || !to) return -1;
  return CopyHostFile(from->host, to->host);
}

int CopyHostFile(const std::string& fromHost, const std::string& toHost) {
  if (fromHost == toHost) return -1;                  // a file copied onto itself would be lost
  if (fromHost.empty() || toHost.empty()) return -1;  // a path that did not resolve
  return CopyHost(fromHost, toHost, false) ? 0 : -1;
}

int MoveFile(DosSystem& dos, std::string_view source, std::string_view target) {
  ForgetCount(dos);
  auto from = Resolve(dos, source);
  auto to = Resolve(dos, target);
  if (!from || !to) return -1;
  struct stat st;
  // Only a regular file moves: a link would carry whatever it points at.
  if (lstat(from->host.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  if (lstat(to->host.c_str(), &st) == 0) {  // never replace an existing target
    errno = EEXIST;
    return -1;
  }
  if (from->drive == to->drive) {
    if (rename(from->host.c_str(), to->host.c_str()) == 0) return 0;
    if (errno != EXDEV) return -1;
  }
  // The source goes only once its copy is on the disk.
  if (!CopyHost(from->host, to->host, true)) return -1;
  if (unlink(from->host.c_str()) != 0) {
    const int reason = errno;  // the caller reports why the source stayed
    unlink(to->host.c_str());
    errno = reason;
    return -1;
  }
  return 0;
}

int MoveHostFile(const std::string& fromHost, const std::string& toHost, bool replace,
                 bool oneDrive) {
  if (fromHost == toHost) return -1;
  // Only a regular file moves: a link put in its place since the directory
  // was listed would carry whatever it points at.
  struct stat source;
  if (lstat(fromHost.c_str(), &source) != 0) return -1;
  if (!S_ISREG(source.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (oneDrive) {
    if (renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), flags) == 0) return 0;
    if (errno != EXDEV) return -1;
  }
  struct stat st;
  if (!replace && lstat(toHost.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  // The source goes only once its copy is on the disk.
  if (!CopyHost(fromHost, toHost, true)) return -1;
  if (unlink(fromHost.c_str()) != 0) {
    const int reason = errno;
    unlink(toHost.c_str());
    errno = reason;
    return -1;
  }
  return 0;
}

int KeepAsBackup(DosSystem& dos, std::string_view path, std::string_view backup) {
  ForgetCount(dos);
  auto from = Resolve(dos, path);
  auto to = Resolve(dos, backup);
  if (!from || !to || from->host == to->host) return -1;
  return KeepHostAsBackup(from->host, to->host) == 0 ? 0 : -1;
}

int KeepHostAsBackup(const std::string& fromHost, const std::string& backupHost) {
  // Only a regular file is kept: a symbolic link at path would make the
  // backup a link too, or copy what the link points at.
  struct stat st;
  if (lstat(fromHost.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  std::string temp;
  if (LinkTemporaryBeside(fromHost, backupHost, temp) == 0) {
    int err = rename(temp.c_str(), backupHost.c_str()) == 0 ? 0 : errno;
    if (err != 0) unlink(temp.c_str());
    ForgetTemporary(temp);
    return err;
  }
  return CopyHost(fromHost, backupHost, true) ? 0 : (errno ? errno : EIO);
}

// A directory also counts, as any successful stat is enough.
bool FileExists(DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  struct stat st;
  return r && stat(r->host.c_str(), &st) == 0;
}

std::optional<std::int64_t> SecondsSinceModified(DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  struct stat st;
  if (!r || lstat(r->host.c_str(), &st) != 0) return std::nullopt;
  const std::int64_t age = static_cast<std::int64_t>(std::time(nullptr)) - st.st_mtime;
  return age < 0 ? 0 : age;
}

bool DirExists(DosSystem& dos, std::string_view path) {
  // A path with a trailing separator, a bare drive such as "C:" and a drive's root give false,
  // even though they may be there. A regular file gives true.
  if (path.empty() || path.back() == '\\' || path.back() == '/') return false;
  if (path.size() == 2 && path[1] == ':') return false;
  auto r = Resolve(dos, path);
  if (!r || r->host == dos.roots[r->drive]) return false;
  struct stat st;
  return stat(r->host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

int CountFiles(DosSystem& dos, std::string_view pattern, int attributeMask) {
  if (pattern.empty()) return -1;
  dos.search = Search(dos, pattern, attributeMask);
  // Placed at the end, so FindNext returns nothing from a mere count until FindFirst rewinds.
  dos.searchNext = dos.search.size();
  dos.countedPattern = pattern;
  dos.countedMask = attributeMask;
  return static_cast<int>(dos.search.size());
}

int FindFirst(DosSystem& dos, FindEntry& entry, std::string_view pattern, int attributeMask) {
  if (pattern.empty()) return DosCode(DosError::invalidPattern);
  if (dos.countedMask != attributeMask || dos.countedPattern != pattern)
    dos.search = Search(dos, pattern, attributeMask);
  ForgetCount(dos);
  dos.searchNext = 0;
  return FindNext(dos, entry);
}

int FindNext(DosSystem& dos, FindEntry& entry) {
  if (dos.searchNext >= dos.search.size()) return DosCode(DosError::noMoreFiles);
  entry = dos.search[dos.searchNext++];
  return 0;
}

std::int64_t DiskFreeBytes(DosSystem& dos, std::string_view drive) {
  if (drive.empty() || drive[0] < 'A' || drive[0] > 'Z') return -1;
  int d = drive[0] - 'A';
  if (!dos.DriveExists(d)) return -1;
  struct statvfs vfs;
  if (statvfs(dos.roots[d].c_str(), &vfs) != 0) return -1;
  const unsigned long long bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, INT64_MAX));
}

int SetHostFileStamp(const std::string& host, int hour, int minute, int second, int month, int day,
                     int year) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == static_cast<time_t>(-1)) return -1;
  struct timespec times[2] = {{t, 0}, {t, 0}};
  // The stamp goes on the entry itself: never through a link onto its target.
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return -1;
  return utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -1;
}

ListedDirectory ListedDirectory::Of(DosSystem& dos, std::string_view directory) {
  ListedDirectory listed;
  while (directory.size() > 3 && directory.back() == '\\') directory.remove_suffix(1);
  auto resolved = Resolve(dos, directory);
  if (!resolved) return listed;
  listed.host_ = resolved->host;
  listed.drive_ = resolved->drive;
  if (DIR* d = opendir(listed.host_.c_str())) {
    while (dirent* e = readdir(d)) {
      // What a killed copy or move left is removed; the listings' own
      // temporaries are the lists job's.
      if (IsTemporaryName(e->d_name) && !IsTemporaryNameOf(e->d_name, "FILES.BBS") &&
          !IsTemporaryNameOf(e->d_name, "FILES.BAK") &&
          !IsOwnTemporary(listed.host_ + "/" + e->d_name) && unlinkat(dirfd(d), e->d_name, 0) == 0)
        continue;
      listed.Add(e->d_name);
    }
    closedir(d);
  }
  return listed;
}

bool ListedDirectory::Holds(std::string_view name) const {
  return byUpper_.count(UpperCase(name)) > 0;
}

// The choice path resolution makes for one component: the exact spelling,
// then the upper- and lower-case ones, then the first entry equal in any case.
std::string ListedDirectory::HostNameOf(std::string_view name) const {
  const std::string given(name);
  if (exact_.count(given)) return given;
  const std::string upper = UpperCase(name);
  if (exact_.count(upper)) return upper;
  std::string lower = given;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (exact_.count(lower)) return lower;
  auto found = byUpper_.find(upper);
  // A name that isn't listed comes back as given, so a path can also be built for a file that
  // doesn't exist yet.
  return found == byUpper_.end() ? given : found->second;
}

std::string ListedDirectory::HostPathOf(std::string_view name) const {
  if (host_.empty()) return "";  // a directory that did not resolve holds nothing
  return (host_ == "/" ? "/" : host_ + "/") + HostNameOf(name);
}

void ListedDirectory::Add(const std::string& hostName) {
  if (!exact_.insert(hostName).second) return;
  std::string upper = UpperCase(hostName);
  if (!byUpper_.try_emplace(upper, hostName).second) otherSpellings_[upper].push_back(hostName);
}

// Only the other spellings of that one name are looked through, so removing
// every entry of a large directory stays linear.
void ListedDirectory::Remove(const std::string& hostName) {
  if (exact_.erase(hostName) == 0) return;
  const std::string upper = UpperCase(hostName);
  auto others = otherSpellings_.find(upper);
  auto found = byUpper_.find(upper);
  if (found != byUpper_.end() && found->second != hostName) {
    if (others == otherSpellings_.end()) return;
    std::vector<std::string>& rest = others->second;
    rest.erase(std::remove(rest.begin(), rest.end(), hostName), rest.end());
    if (rest.empty()) otherSpellings_.erase(others);
    return;
  }
  if (found == byUpper_.end()) return;
  if (others == otherSpellings_.end()) {
    byUpper_.erase(found);
    return;
  }
  found->second = others->second.front();  // the next in listing order
  others->second.erase(others->second.begin());
  if (others->second.empty()) otherSpellings_.erase(others);
}

// Makes one level only, and an existing directory gives -1, which is why MakeDirectoryChain asks
// DirExists first.
int MakeDir(DosSystem& dos, std::string_view path) {
  ForgetCount(dos);
  auto r = Resolve(dos, path);
  return r && mkdir(r->host.c_str(), 0755) == 0 ? 0 : -1;
}

namespace {

// The part of a directory path that names its drive: "C:\" for a full path,
// "C:" for one relative to a drive, "\" for one from the current drive's
// root, "" for a relative one.
std::size_t DrivePartLength(std::string_view path) {
  // The longest form is tested first, because "C:\GAMES" would pass the two-character test as
  // well.
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return !path.empty() && path[0] == '\\' ? 1 : 0;
}

}  // namespace

bool MakeDirectoryChain(DosSystem& dos, std::string_view directory) {
  const std::size_t driveLength = DrivePartLength(directory);
  // The drive part is skipped since DirExists denies bare drives and roots, which would send them
  // to MakeDir. "C:\GAMES\NEW" thus tries "C:\GAMES" and then the whole path. Levels already made
  // stay if a later one fails.
  std::size_t start = driveLength;
  while (start < directory.size()) {
    std::size_t end = directory.find('\\', start);
    if (end == std::string_view::npos) end = directory.size();
    // A doubled or trailing backslash gives an empty component, which is passed over.
    if (end > start) {
      const std::string_view level = directory.substr(0, end);
      if (!DirExists(dos, level) && MakeDir(dos, level) != 0) return false;
    }
    start = end + 1;
  }
  return true;
}

int ChangeDir(DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  if (!r || !IsDirectoryHost(r->host)) return -1;
  // The DOS form of the new directory: the resolved components, upper case.
  std::string root = dos.roots[r->drive];
  // With root "/dos/c" and host path "/dos/c/games/new", this leaves "/games/new"; the steps below
  // turn it into "GAMES\NEW".
  std::string rest = r->host.substr(root == "/" ? 1 : root.size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  for (char& c : rest)
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dos.currentDir[r->drive] = rest;
  // Each drive remembers its own directory, but the process has just one, so it moves only for the
  // current drive. For another drive, SelectDrive makes the move later.
  if (r->drive == dos.currentDrive && chdir(r->host.c_str()) != 0) return -1;
  return 0;
}

void SelectDrive(DosSystem& dos, std::string_view drive) {
  // An unusable drive is ignored without a result; CurrentDrive tells a caller whether the change
  // took place. Lower-case letters are not accepted.
  if (drive.empty() || drive[0] < 'A' || drive[0] > 'Z') return;
  int d = drive[0] - 'A';
  if (!dos.DriveExists(d)) return;
  dos.currentDrive = d;
  if (chdir(CurrentHostDirectory(dos).c_str()) != 0) {
    // The directory is re-checked by the next ChangeDir.
  }
}

std::string CurrentDrive(const DosSystem& dos) {
  return std::string(1, static_cast<char>('A' + dos.currentDrive)) + ":";
}

// Has neither drive nor leading backslash, as ChangeDir stores it, and is empty at the root.
std::string CurrentDir(const DosSystem& dos) {
  return dos.currentDir[dos.currentDrive];
}

int DeleteFile(DosSystem& dos, std::string_view path) {
  ForgetCount(dos);
  // A link is deleted itself, wherever it points.
  auto r = path.empty() ? std::nullopt : ResolveDosName(dos, path);
  return r && unlink(r->host.c_str()) == 0 ? 0 : -1;
}

namespace {

// The entries of a directory (names not starting with a dot), in its own
// order, that keep says to keep given the name and its own stat (a link not
// followed); keep returns the name to list, "" to leave the entry out.
template <typename Keep>
std::vector<std::string> EntriesOf(const DosSystem& dos, std::string_view directory, Keep keep) {
  std::vector<std::string> names;
  auto resolved = ResolveDosPath(dos, directory.empty() ? "." : directory);
  if (!resolved) return names;
  DIR* d = opendir(resolved->host.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name.empty() || name[0] == '.' ||
        fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    std::string kept = keep(name, st);
    if (!kept.empty()) names.push_back(std::move(kept));
  }
  closedir(d);
  return names;
}

}  // namespace

std::vector<std::string> NamesOutsideDos(const DosSystem& dos, std::string_view directory) {
  return EntriesOf(dos, directory, [](const std::string& name, const struct stat& st) {
    return S_ISREG(st.st_mode) && !IsValid83Name(UpperCase(name)) ? name : std::string();
  });
}

std::vector<std::string> LinksPassedOver(const DosSystem& dos, std::string_view directory) {
  return EntriesOf(dos, directory, [](const std::string& name, const struct stat& st) {
    const std::string upper = UpperCase(name);
    return S_ISLNK(st.st_mode) && IsValid83Name(upper) ? upper : std::string();
  });
}

// An empty result means that the path could not be resolved.
std::string HostPathOf(const DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  return r ? r->host : std::string();
}

std::string HostPathOfName(const DosSystem& dos, std::string_view path) {
  auto r = path.empty() ? std::nullopt : ResolveDosName(dos, path);
  return r ? r->host : std::string();
}

// Positions count from 1, and only the first character of ch matters: the second backslash from
// the right in "C:\A\B" is at 3. Fewer than n matches give -1.
int FindCharFromRight(std::string_view text, std::string_view ch, int n) {
  if (text.empty() || ch.empty() || n <= 0) return -1;
  int count = 0;
  for (int i = static_cast<int>(text.size()); i >= 1; --i) {
    if (text[i - 1] == ch[0] && ++count == n) return i;
  }
  return -1;
}

void ReplaceChar(std::string& text, std::string_view from, std::string_view to) {
  // Unless both arguments are exactly one character long, the text stays as it is.
  if (text.empty() || from.size() != 1 || to.size() != 1) return;
  for (char& c : text)
    if (c == from[0]) c = to[0];
}

std::string WithBackslash(std::string_view directory) {
  std::string dir(directory);
  // An empty directory becomes "\", which names the root and not the current directory.
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

std::string NormalizeDirectory(std::string_view typed) {
  // Blanks are trimmed before the backslash goes on; otherwise "games " would become "GAMES \".
  return WithBackslash(TrimRight(UpperCase(typed)));
}

FindEntry FindEntryOf(const std::string& name, const struct stat& st) {
  return MakeEntry(name, st);
}
