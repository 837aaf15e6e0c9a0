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

#include "platform/text.h"

namespace {

std::optional<ResolvedPath> Resolve(const DosSystem& dos, std::string_view path) {
  if (path.empty()) return std::nullopt;
  return ResolveDosPath(dos, path);
}

// Splits a DOS pattern into its directory part and its last component.
void SplitPattern(std::string_view pattern, std::string& dir, std::string& last) {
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
    if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode) && !(mask & attr::kDirectory)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    found.push_back(MakeEntry(upper, st));
  }
  closedir(d);
  return found;
}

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

// Copies host file to host file through a temporary name beside the target,
// in 2048-byte blocks, with the source's stamp; nothing is left on failure.
bool CopyHost(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  std::string temp = to + ".cvtmp";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  // 64 KiB blocks: few system calls per file, and the buffer stays warm.
  static thread_local std::array<char, 1 << 16> buffer;
  char* block = buffer.data();
  for (;;) {
    ssize_t n = read(in, block, buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, block, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (ok && futimens(out, times) != 0) ok = false;
  if (close(out) != 0) ok = false;
  close(in);
  if (ok && rename(temp.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool IsDirectoryHost(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void ForgetCount(DosSystem& dos) {
  dos.countedPattern.clear();
  dos.countedMask = -1;
}

int CopyFile(DosSystem& dos, std::string_view source, std::string_view target) {
  ForgetCount(dos);
  auto from = Resolve(dos, source);
  auto to = Resolve(dos, target);
  if (!from || !to) return -1;
  return CopyHostFile(from->host, to->host);
}

int CopyHostFile(const std::string& fromHost, const std::string& toHost) {
  if (fromHost == toHost) return -1;  // a file copied onto itself would be lost
  return CopyHost(fromHost, toHost) ? 0 : -1;
}

int MoveFile(DosSystem& dos, std::string_view source, std::string_view target) {
  ForgetCount(dos);
  auto from = Resolve(dos, source);
  auto to = Resolve(dos, target);
  if (!from || !to) return -1;
  struct stat st;
  if (lstat(from->host.c_str(), &st) != 0) return -1;
  if (lstat(to->host.c_str(), &st) == 0) return -1;  // never replace an existing target
  if (from->drive == to->drive) {
    if (rename(from->host.c_str(), to->host.c_str()) == 0) return 0;
    if (errno != EXDEV) return -1;
  }
  if (!CopyHost(from->host, to->host)) return -1;
  if (unlink(from->host.c_str()) != 0) {
    unlink(to->host.c_str());
    return -1;
  }
  return 0;
}

int MoveHostFile(const std::string& fromHost, const std::string& toHost, bool replace,
                 bool oneDrive) {
  if (fromHost == toHost) return -1;
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (oneDrive) {
    if (renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), flags) == 0) return 0;
    if (errno != EXDEV) return -1;
  }
  struct stat st;
  if (!replace && lstat(toHost.c_str(), &st) == 0) return -1;
  if (!CopyHost(fromHost, toHost)) return -1;
  if (unlink(fromHost.c_str()) != 0) {
    unlink(toHost.c_str());
    return -1;
  }
  return 0;
}

int KeepAsBackup(DosSystem& dos, std::string_view path, std::string_view backup) {
  ForgetCount(dos);
  auto from = Resolve(dos, path);
  auto to = Resolve(dos, backup);
  if (!from || !to || from->host == to->host) return -1;
  std::string temp = to->host + ".cvtmp";
  unlink(temp.c_str());
  if (link(from->host.c_str(), temp.c_str()) == 0) {
    if (rename(temp.c_str(), to->host.c_str()) == 0) return 0;
    unlink(temp.c_str());
    return -1;
  }
  return CopyHost(from->host, to->host) ? 0 : -1;
}

bool FileExists(DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  struct stat st;
  return r && stat(r->host.c_str(), &st) == 0;
}

bool DirExists(DosSystem& dos, std::string_view path) {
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
  dos.searchNext = dos.search.size();
  dos.countedPattern = pattern;
  dos.countedMask = attributeMask;
  return static_cast<int>(dos.search.size());
}

int FindFirst(DosSystem& dos, FindEntry& entry, std::string_view pattern, int attributeMask) {
  if (pattern.empty()) return -1;
  if (dos.countedMask != attributeMask || dos.countedPattern != pattern)
    dos.search = Search(dos, pattern, attributeMask);
  ForgetCount(dos);
  dos.searchNext = 0;
  return FindNext(dos, entry);
}

int FindNext(DosSystem& dos, FindEntry& entry) {
  if (dos.searchNext >= dos.search.size()) return 18;
  entry = dos.search[dos.searchNext++];
  return 0;
}

std::int32_t DiskFree(DosSystem& dos, std::string_view drive) {
  const std::int64_t bytes = DiskFreeBytes(dos, drive);
  return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 2147483647));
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

int SetFileStamp(DosSystem& dos, std::string_view path, int hour, int minute, int second, int month,
                 int day, int year) {
  ForgetCount(dos);
  auto r = Resolve(dos, path);
  if (!r) return -1;
  return SetHostFileStamp(r->host, hour, minute, second, month, day, year);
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
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : -1;
}

ListedDirectory ListedDirectory::Of(DosSystem& dos, std::string_view directory) {
  ListedDirectory listed;
  while (directory.size() > 3 && directory.back() == '\\') directory.remove_suffix(1);
  auto resolved = Resolve(dos, directory);
  if (!resolved) return listed;
  listed.host_ = resolved->host;
  listed.drive_ = resolved->drive;
  if (DIR* d = opendir(listed.host_.c_str())) {
    while (dirent* e = readdir(d)) listed.Add(e->d_name);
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
  return found == byUpper_.end() ? given : found->second;
}

std::string ListedDirectory::HostPathOf(std::string_view name) const {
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
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return !path.empty() && path[0] == '\\' ? 1 : 0;
}

}  // namespace

bool MakeDirectoryChain(DosSystem& dos, std::string_view directory) {
  const std::size_t driveLength = DrivePartLength(directory);
  std::size_t start = driveLength;
  while (start < directory.size()) {
    std::size_t end = directory.find('\\', start);
    if (end == std::string_view::npos) end = directory.size();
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
  std::string rest = r->host.substr(root == "/" ? 1 : root.size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  for (char& c : rest)
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dos.currentDir[r->drive] = rest;
  if (r->drive == dos.currentDrive && chdir(r->host.c_str()) != 0) return -1;
  return 0;
}

void SelectDrive(DosSystem& dos, std::string_view drive) {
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

std::string CurrentDir(const DosSystem& dos) {
  return dos.currentDir[dos.currentDrive];
}

int DeleteFile(DosSystem& dos, std::string_view path) {
  ForgetCount(dos);
  auto r = Resolve(dos, path);
  return r && unlink(r->host.c_str()) == 0 ? 0 : -1;
}

std::vector<std::string> NamesOutsideDos(const DosSystem& dos, std::string_view directory) {
  std::vector<std::string> names;
  auto resolved = ResolveDosPath(dos, directory.empty() ? "." : directory);
  if (!resolved) return names;
  DIR* d = opendir(resolved->host.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || IsValid83Name(UpperCase(name))) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  return names;
}

std::string HostPathOf(const DosSystem& dos, std::string_view path) {
  auto r = Resolve(dos, path);
  return r ? r->host : std::string();
}

int FindCharFromRight(std::string_view text, std::string_view ch, int n) {
  if (text.empty() || ch.empty() || n <= 0) return -1;
  int count = 0;
  for (int i = static_cast<int>(text.size()); i >= 1; --i) {
    if (text[i - 1] == ch[0] && ++count == n) return i;
  }
  return -1;
}

void ReplaceChar(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty() || from.size() != 1 || to.size() != 1) return;
  for (char& c : text)
    if (c == from[0]) c = to[0];
}

std::string RemoveChar(std::string_view text, std::string_view ch) {
  if (text.empty() || ch.empty()) return "";
  std::string out;
  for (char c : text)
    if (c != ch[0]) out += c;
  return out;
}

std::string WithBackslash(std::string_view directory) {
  std::string dir(directory);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

std::string NormalizeDirectory(std::string_view typed) {
  return WithBackslash(TrimRight(UpperCase(typed)));
}

int CountWords(std::string_view text) {
  int words = 0;
  bool previousBlank = true;
  for (char c : text) {
    if (c != ' ' && previousBlank) ++words;
    previousBlank = c == ' ';
  }
  return words;
}
