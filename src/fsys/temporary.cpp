/*
 * Creates randomly named files or hard links next to a target and finds them again by their name
 * pattern. TemporaryPathFor builds such a name and TargetOfTemporary takes it apart, so the two
 * must change together. Paths made here enter one process-wide set guarded by a mutex. Callers
 * must call ForgetTemporary once a file is renamed or removed, for RemoveLeftoverTemporaries
 * spares whatever the set still holds.
 */
#include "fsys/temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace {

constexpr std::size_t kRandomLength = 6;
// Long target names are cut in the temporary name, which must stay a
// valid host name.
constexpr std::size_t kTargetPartLength = 64;

// Building and matching both cut the target here, so one longer than 64 bytes still matches its
// own temporary names.
std::string_view TargetPart(std::string_view target) {
  return target.substr(0, kTargetPartLength);
}

std::string RandomLetters() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLength];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string letters;
  // sizeof counts the closing NUL, so the divisor is 62: a byte of 200 gives index 14, the letter
  // O.
  for (unsigned char b : bytes) letters += kAlphabet[b % (sizeof kAlphabet - 1)];
  return letters;
}

std::string JoinHost(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

// "/a/b.txt" gives a path such as "/a/.b.txt.Xy12Za.cvtmp"; each call draws new letters, which is
// what makes a retry after a clash useful.
std::string TemporaryPathFor(const std::string& targetHost) {
  return JoinHost(HostDirectoryOf(targetHost),
                  "." + std::string(TargetPart(HostNameOf(targetHost))) + "." + RandomLetters() +
                      std::string(kTemporarySuffix));
}

// The part of a temporary name between its leading dot and its random
// letters; false when the name has not the pattern.
bool TargetOfTemporary(std::string_view name, std::string_view& target) {
  // Measured from the end, since the target may hold dots itself. The tail is 13 characters, so
  // ".A.abc123.cvtmp", 15 long, is a shortest match: dot becomes 2 and the target is "A".
  const std::size_t tail = 1 + kRandomLength + kTemporarySuffix.size();
  if (name.size() < 2 + tail || name[0] != '.') return false;
  if (name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) return false;
  const std::size_t dot = name.size() - tail;
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < dot + 1 + kRandomLength; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  target = name.substr(1, dot - 1);
  return !target.empty();
}

// The temporary files this process has made and not yet renamed or
// removed: they are its own work in progress, not leftovers.
std::unordered_set<std::string>& OwnTemporaries() {
  // Built on first use and shared by all threads; hold OwnTemporariesLock while using the returned
  // reference.
  static std::unordered_set<std::string> names;
  return names;
}

std::mutex& OwnTemporariesLock() {
  static std::mutex lock;
  return lock;
}

void RememberTemporary(const std::string& path) {
  std::lock_guard<std::mutex> guard(OwnTemporariesLock());
  OwnTemporaries().insert(path);
}

mode_t CurrentUmask() {
  // umask() tells the old value only by setting a new one, so the second call puts it back.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

template <typename Visit>
void ForEachTemporary(const std::string& directoryHost, Visit visit) {
  DIR* d = opendir(directoryHost.empty() ? "/" : directoryHost.c_str());
  // A directory that cannot be opened gives no visits, so callers see it as holding no
  // temporaries.
  if (!d) return;
  while (dirent* e = readdir(d))
    if (IsTemporaryName(e->d_name)) visit(dirfd(d), std::string(e->d_name));
  closedir(d);
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  std::string_view target;
  return TargetOfTemporary(name, target);
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
  std::string_view found;
  return TargetOfTemporary(name, found) && found == TargetPart(target);
}

int CreateTemporaryBeside(const std::string& targetHost, TemporaryFile& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = TemporaryPathFor(targetHost);
    temp.fd = open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (temp.fd >= 0) {
      RememberTemporary(temp.path);
      return 0;
    }
    // Only a name already taken is worth another try; other errors, such as a missing directory,
    // end the loop at once.
    if (errno != EEXIST) break;
  }
  const int err = errno;
  temp.path.clear();
  return err;
}

int LinkTemporaryBeside(const std::string& fromHost, const std::string& backupHost,
                        std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = TemporaryPathFor(backupHost);
    if (link(fromHost.c_str(), temp.c_str()) == 0) {
      RememberTemporary(temp);
      return 0;
    }
    // A source on another file system fails with EXDEV, which ends the loop here and goes back to
    // the caller.
    if (errno != EEXIST) break;
  }
  const int err = errno;
  temp.clear();
  return err;
}

void AdoptModeOf(int fd, const std::string& replacedHost) {
  struct stat old;
  if (lstat(replacedHost.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
    // fchmod does not apply the umask, so it is taken off by hand: 022 turns 0666 into 0644.
    fchmod(fd, 0666 & ~CurrentUmask());
    return;
  }
  // Owner first: a change of owner clears the setuid bits, and the mode
  // set after it is the one that stays.
  if (geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Left with the creator's owner where the file system refuses.
  }
  fchmod(fd, old.st_mode & 0777);
}

int SyncDirectoryOf(const std::string& hostPath) {
  return SyncDirectory(HostDirectoryOf(hostPath));
}

int SyncDirectory(const std::string& dir) {
  const int fd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is read before close(), which could overwrite it.
  const int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return err;
}

int RemoveLeftoverTemporaries(const std::string& directoryHost,
                              const std::vector<std::string>& targets) {
  int removed = 0;
  ForEachTemporary(directoryHost, [&](int dirFd, const std::string& name) {
    bool wanted = targets.empty();
    for (const std::string& target : targets) wanted = wanted || IsTemporaryNameOf(name, target);
    // The test for own files compares path texts, so directoryHost must be spelled as
    // HostDirectoryOf gave it at creation: no trailing slash, and empty for the root.
    if (wanted && !IsOwnTemporary(JoinHost(directoryHost, name)) &&
        unlinkat(dirFd, name.c_str(), 0) == 0)
      ++removed;
  });
  return removed;
}

std::vector<std::string> LeftoverTemporaries(const std::string& directoryHost) {
  std::vector<std::string> names;
  ForEachTemporary(directoryHost, [&](int, const std::string& name) { names.push_back(name); });
  return names;
}

bool IsOwnTemporary(const std::string& path) {
  std::lock_guard<std::mutex> guard(OwnTemporariesLock());
  return OwnTemporaries().count(path) > 0;
}

void ForgetTemporary(const std::string& path) {
  std::lock_guard<std::mutex> guard(OwnTemporariesLock());
  OwnTemporaries().erase(path);
}

// "/a" gives "" and a bare "b" gives "."; JoinHost turns these back into "/name" and "./name".
std::string HostDirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return hostPath.substr(0, slash);
}

std::string HostNameOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}
