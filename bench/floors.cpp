#include "floors.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A buffer that starts on a page boundary: the kernel copies from the page
// cache into it at full speed (into a buffer a few bytes off a boundary it
// copies several times slower, which would make the floor no floor).
class PageAlignedBuffer {
 public:
  explicit PageAlignedBuffer(std::size_t size)
      : data_(static_cast<char*>(std::aligned_alloc(kPage, size))), size_(size) {
    std::memset(data_, 1, size_);
  }
  ~PageAlignedBuffer() { std::free(data_); }
  PageAlignedBuffer(const PageAlignedBuffer&) = delete;
  PageAlignedBuffer& operator=(const PageAlignedBuffer&) = delete;
  char* data() { return data_; }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kPage = 4096;
  char* data_;
  std::size_t size_;
};

// The buffer every floor reads through, warm after its first use.
PageAlignedBuffer& ReadBuffer() {
  static PageAlignedBuffer buffer(1 << 20);
  return buffer;
}

// The files a floor reads or writes in place, each opened once.
class OpenFiles {
 public:
  OpenFiles(const std::string& root, const Footprint& footprint) : root_(root) {
    for (const FileRange& r : footprint.writesInPlace) written_.insert(r.path);
  }
  ~OpenFiles() {
    for (const auto& [path, fd] : fds_) close(fd);
  }
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  int Of(const std::string& path) {
    auto it = fds_.find(path);
    if (it != fds_.end()) return it->second;
    const int flags = written_.count(path) ? O_RDWR : O_RDONLY;
    return fds_[path] = open((root_ + "/" + path).c_str(), flags | O_CLOEXEC);
  }
  // Syncs the data of every file written in place.
  void SyncWritten() {
    for (const std::string& path : written_) fdatasync(Of(path));
  }

 private:
  std::string root_;
  std::set<std::string> written_;
  std::map<std::string, int> fds_;
};

// The range's start: from the end when its offset is negative.
off_t StartOf(int fd, const FileRange& r) {
  if (r.offset >= 0) return r.offset;
  struct stat st {};
  fstat(fd, &st);
  return std::max<off_t>(0, st.st_size + r.offset);
}

long long bytesRead = 0;

void ReadRange(OpenFiles& files, const FileRange& r) {
  const int fd = files.Of(r.path);
  if (fd < 0) return;
  PageAlignedBuffer& buffer = ReadBuffer();
  off_t offset = StartOf(fd, r);
  for (std::int64_t left = r.length < 0 ? INT64_MAX : r.length; left > 0;) {
    ssize_t n = pread(fd, buffer.data(), std::min<std::int64_t>(left, buffer.size()), offset);
    if (n <= 0) break;
    bytesRead += n;
    offset += n;
    left -= n;
  }
}

void WriteRange(OpenFiles& files, const FileRange& r) {
  const int fd = files.Of(r.path);
  if (fd < 0) return;
  PageAlignedBuffer& buffer = ReadBuffer();
  off_t offset = StartOf(fd, r);
  for (std::int64_t left = r.length; left > 0;) {
    ssize_t n = pwrite(fd, buffer.data(), std::min<std::int64_t>(left, buffer.size()), offset);
    if (n <= 0) break;
    offset += n;
    left -= n;
  }
}

// Every entry of a directory with a stat of each, as a job that looks at
// names and sizes does.
void ListDirectory(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  struct stat st {};
  while (dirent* e = readdir(d)) fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW);
  closedir(d);
}

void WriteBytes(int fd, long long bytes) {
  PageAlignedBuffer& buffer = ReadBuffer();
  for (long long left = bytes; left > 0;) {
    ssize_t n = write(fd, buffer.data(), std::min<long long>(left, buffer.size()));
    if (n <= 0) break;
    left -= n;
  }
}

// A file written and not yet synced: its descriptor, and the name it is
// renamed to after the sync ("" to stay where it was written).
// When the file renamed over exists, its old version is first linked to
// the backup name ("" for none), over the old backup.
// Without sync, the file is only closed and renamed.
struct Unsynced {
  int fd = -1;
  std::string written, renamed, backup;
  bool sync = true;
};

Unsynced WriteUnsynced(const std::string& out, const std::string& replaced, long long bytes,
                       bool sync, const std::string& backup = "") {
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  WriteBytes(fd, bytes);
  // The disk starts on the file now, as the jobs start on what they write.
  if (sync) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return {fd, out, replaced, backup, sync};
}

// Links the file to its backup name through a free name renamed over the
// old backup, as the jobs keep an old version.
void KeepAsBackup(const std::string& path, const std::string& backup) {
  const std::string temp = backup + ".floor";
  link(path.c_str(), temp.c_str());
  rename(temp.c_str(), backup.c_str());
}

void SyncDirectoryOf(const std::string& path) {
  int fd = open(path.substr(0, path.find_last_of('/') + 1).c_str(), O_RDONLY | O_DIRECTORY);
  fsync(fd);
  close(fd);
}

// Makes the files last as the jobs do: every file synced, then renamed,
// then every directory synced once.
void SyncAll(std::vector<Unsynced>& files) {
  for (Unsynced& f : files) {
    if (f.sync) fsync(f.fd);
    close(f.fd);
  }
  std::vector<std::string> dirs;
  for (Unsynced& f : files) {
    if (!f.backup.empty()) KeepAsBackup(f.renamed, f.backup);
    if (!f.renamed.empty()) rename(f.written.c_str(), f.renamed.c_str());
    const std::string dir = f.written.substr(0, f.written.find_last_of('/') + 1);
    if (f.sync && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  for (const std::string& dir : dirs) SyncDirectoryOf(dir);
  files.clear();
}

// Writes bytes into a new file at out, renamed over replaced when that is
// not "", synced as the jobs sync what they write.
void WriteFile(const std::string& out, const std::string& replaced, long long bytes) {
  std::vector<Unsynced> one = {WriteUnsynced(out, replaced, bytes, true)};
  SyncAll(one);
}

// Makes the directory and those above it that are missing.
void MakeDirectories(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1))
    mkdir(dir.substr(0, slash).c_str(), 0755);
  mkdir(dir.c_str(), 0755);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

double IoFloor(const std::string& root, const Footprint& footprint, long long writeBytes,
               const std::vector<WrittenFile>& files) {
  ReadBuffer();
  const std::string replaced = footprint.replaces.empty() ? "" : root + "/" + footprint.replaces;
  const std::string out = replaced.empty() ? root + "/floor.tmp" : replaced + ".floor";
  // Which of the files exist (and are replaced), found before the clock starts.
  std::vector<bool> existing;
  for (const WrittenFile& f : files) existing.push_back(Exists(root + "/" + f.path));
  // Synced in batches of as many open files as the jobs keep.
  constexpr std::size_t kMostOpen = 64;
  std::vector<Unsynced> pending;
  OpenFiles opened(root, footprint);
  auto start = Clock::now();
  for (const std::string& d : footprint.scans) ListDirectory(root + "/" + d);
  for (const FileRange& r : footprint.reads) ReadRange(opened, r);
  for (const FileRange& r : footprint.writesInPlace) WriteRange(opened, r);
  opened.SyncWritten();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = root + "/" + files[i].path;
    const std::size_t slash = path.find_last_of('/');
    const auto backup = footprint.keepsOldAs.find(path.substr(slash + 1));
    const bool sync = footprint.syncs;
    if (!existing[i]) {
      // Its directories made first, as the job makes them.
      MakeDirectories(path.substr(0, slash));
      pending.push_back(WriteUnsynced(path, "", files[i].bytes, sync));
    } else if (backup != footprint.keepsOldAs.end()) {
      pending.push_back(WriteUnsynced(path + ".floor", path, files[i].bytes, sync,
                                      path.substr(0, slash + 1) + backup->second));
    } else {
      pending.push_back(WriteUnsynced(path + ".floor", path, files[i].bytes, sync));
    }
    if (pending.size() >= kMostOpen) SyncAll(pending);
  }
  SyncAll(pending);
  const long long replacement =
      footprint.replacementBytes >= 0 ? footprint.replacementBytes : writeBytes;
  if (files.empty() && replacement > 0) WriteFile(out, replaced, replacement);
  double seconds = SecondsSince(start);
  unlink(out.c_str());
  return seconds;
}

long long FloorBytesRead() {
  return bytesRead;
}

namespace {

// Walks the tree depth first, with dir relative to root and "" for the root itself. Links are not
// followed, so a linked directory is neither entered nor listed. Each level keeps its directory
// open while it goes deeper.
void CollectWrittenSince(const std::string& root, const std::string& dir, const timespec& since,
                         const std::string& marker, std::vector<WrittenFile>& files) {
  DIR* d = opendir((root + "/" + dir).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // Without this the walk would call itself on the same directory and its parent without end.
    if (name == "." || name == "..") continue;
    const std::string path = dir.empty() ? name : dir + "/" + name;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CollectWrittenSince(root, path, since, marker, files);
    } else if (S_ISREG(st.st_mode) && path != marker &&
               (st.st_mtim.tv_sec > since.tv_sec ||
                (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec >= since.tv_nsec))) {
      files.push_back({path, static_cast<long long>(st.st_size)});
    }
  }
  closedir(d);
}

}  // namespace

std::vector<WrittenFile> FilesWrittenSince(const std::string& root, const std::string& marker) {
  std::vector<WrittenFile> files;
  struct stat st {};
  // With no marker there is no time to compare with, so the list is empty.
  if (stat((root + "/" + marker).c_str(), &st) != 0) return files;
  CollectWrittenSince(root, "", st.st_mtim, marker, files);
  // readdir gives names in no set order; sorting makes the list the same from run to run.
  std::sort(files.begin(), files.end(),
            [](const WrittenFile& a, const WrittenFile& b) { return a.path < b.path; });
  return files;
}

double InMemorySortOfIndexKeys(const std::string& indexPath) {
  // The file read whole before the clock starts: its reading is the I/O floor's.
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(indexPath.c_str(), "rb")) {
    unsigned char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
      bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
  }
  constexpr std::size_t kEntry = 18;
  // Whole entries only: 40 bytes make 2 entries and the last 4 bytes are ignored. A file that
  // can't be opened gives 0 entries.
  const std::size_t count = bytes.size() / kEntry;
  struct Key {
    std::uint64_t high, low;  // area (biased) and name bytes 1-6; name bytes 7-12 and place
    bool operator<(const Key& o) const { return high != o.high ? high < o.high : low < o.low; }
  };
  auto start = Clock::now();
  std::vector<Key> keys(count);
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned char* e = bytes.data() + k * kEntry;
    // Flipping the top bit makes unsigned order match signed order: area -1 (0xFFFF) becomes
    // 0x7FFF, 0 becomes 0x8000 and 1 becomes 0x8001.
    std::uint64_t area = static_cast<std::uint16_t>((e[0] | (e[1] << 8)) ^ 0x8000);
    std::uint64_t high = area << 48, low = 0;
    // The first name byte goes into the highest free bits (shift 40, then 32, down to 0), so
    // comparing integers compares the names byte by byte, after the area.
    for (int i = 0; i < 6; ++i) high |= static_cast<std::uint64_t>(e[2 + i]) << (40 - 8 * i);
    for (int i = 0; i < 6; ++i) low |= static_cast<std::uint64_t>(e[8 + i]) << (56 - 8 * i);
    keys[k] = {high, low | (k & 0xFFFFFF)};
  }
  std::sort(keys.begin(), keys.end());
  double seconds = SecondsSince(start);
  // The sorted keys count as used, so that the sort cannot be left out.
  asm volatile("" : : "r"(keys.data()) : "memory");
  return seconds;
}

namespace {

// Copies one open file into a temporary file beside the target, sets the
// modification time and renames it. False on failure.
bool CopyOne(const std::string& from, const std::string& dir, const std::string& name) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  fstat(in, &st);
  const std::string temp = dir + "/" + name + ".cvtmp";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  alignas(4096) static char block[1 << 16];
  bool ok = true;
  for (ssize_t n; ok && (n = read(in, block, sizeof block)) > 0;)
    ok = write(out, block, static_cast<std::size_t>(n)) == n;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out, times);
  close(in);
  ok = close(out) == 0 && ok;
  return ok && rename(temp.c_str(), (dir + "/" + name).c_str()) == 0;
}

std::string BaseName(const std::string& path) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes back.
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

double InProcessCopy(const std::string& root, const std::vector<CopyItem>& items) {
  auto start = Clock::now();
  std::map<std::string, bool> listed;
  for (const CopyItem& item : items) {
    const std::string dir = root + "/" + item.intoDir;
    // The first lookup of a directory creates a false entry, so it is listed just before its first
    // file and not again.
    if (!listed[dir]) ListDirectory(dir);
    listed[dir] = true;
    // One failed copy makes the whole result 0, since a time for part of the work would be too low
    // to compare with.
    if (!CopyOne(root + "/" + item.from, dir, BaseName(item.from))) return 0;
  }
  return SecondsSince(start);
}

namespace {

// Runs a tool with its arguments, its output thrown away: whether it ran
// and ended with status 0.
bool RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    const int none = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (none >= 0) dup2(none, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

double CpCopy(const std::string& root, const std::vector<CopyItem>& items) {
  std::map<std::string, std::vector<std::string>> perDir;
  for (const CopyItem& item : items) perDir[item.intoDir].push_back(root + "/" + item.from);
  auto start = Clock::now();
  for (const auto& [dir, files] : perDir) {
    std::vector<std::string> args = {"cp", "--preserve=timestamps"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back(root + "/" + dir + "/");
    if (!RunTool(std::move(args))) return 0;
  }
  return SecondsSince(start);
}

double Sha256sumOf(const std::string& root, const std::vector<std::string>& files) {
  std::vector<std::string> args = {"sha256sum", "--"};
  for (const std::string& f : files) args.push_back(root + "/" + f);
  auto start = Clock::now();
  if (!RunTool(std::move(args))) return 0;
  return SecondsSince(start);
}

double LibarchiveAlone(const std::string& root, const std::vector<std::string>& archives) {
  auto start = Clock::now();
  std::size_t total = 0;
  alignas(4096) char block[16384];
  for (const std::string& name : archives) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    archive_entry* e = nullptr;
    if (archive_read_open_filename(a, (root + "/" + name).c_str(), 10240) == ARCHIVE_OK)
      while (archive_read_next_header(a, &e) == ARCHIVE_OK)
        if (std::strcmp(archive_entry_pathname(e), "FILE_ID.DIZ") == 0) {
          for (la_ssize_t n; (n = archive_read_data(a, block, sizeof block)) > 0;)
            total += static_cast<std::size_t>(n);
          break;
        }
    archive_read_free(a);
  }
  if (total == 0) return 0;  // no description read: no floor to compare with
  return SecondsSince(start);
}

long AnonymousKiBNow() {
  // statm: size resident shared text lib data dt, in pages; shared counts
  // the file-backed pages (and shared memory, which the program has none of).
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0, shared = 0;
  int got = std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared);
  std::fclose(f);
  // With 4096-byte pages, 5000 resident and 3000 shared give 2000 * 4 = 8000 KiB.
  return got == 3 ? (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

struct AnonymousPeak::State {
  std::atomic<bool> stop{false};
  std::atomic<long> peak{0};
  std::thread sampler;
};

AnonymousPeak::AnonymousPeak() : state_(new State) {
  // Set before the thread starts, so the peak begins at the present size and there is no race with
  // the sampler.
  state_->peak = AnonymousKiBNow();
  state_->sampler = std::thread([s = state_] {
    while (!s->stop) {
      long now = AnonymousKiBNow();
      // Checking and then storing is enough, as the sampler is the only writer once it runs.
      if (now > s->peak) s->peak = now;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
}

AnonymousPeak::~AnonymousPeak() {
  state_->stop = true;
  // The thread uses the state until it sees stop, so it must be joined before the state is
  // deleted.
  state_->sampler.join();
  delete state_;
}

long AnonymousPeak::PeakKiB() const {
  // Takes a fresh reading too, so growth since the last sample counts; a rise and fall between two
  // samples goes unseen.
  return std::max(state_->peak.load(), AnonymousKiBNow());
}
