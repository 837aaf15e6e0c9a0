#include "store/data_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "fsys/fsys.h"
#include "fsys/temporary.h"
#include "platform/host_files.h"

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t q = numerator / denominator;
  std::int64_t r = numerator % denominator;
  if (2 * r > denominator || (2 * r == denominator && (q % 2) == 1)) ++q;
  return q;
}

namespace {

// The data file for reading and writing: the one there, or else a new one made
// exclusively, so that a name planted at the path (a link to another file,
// dangling or not) is never created through. A file that appears between the
// two opens is taken on the second try. -1 with errno on failure.
int OpenOrCreateExclusively(const std::string& hostPath) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    const int created =
        open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (created >= 0 || errno != EEXIST) return created;
  }
  return -1;
}

}  // namespace

int RecordFile::Open(const std::string& hostPath, const std::string& displayName, int recordLength,
                     bool readOnly) {
  Close();
  name_ = displayName;
  hostPath_ = hostPath;
  recordLength_ = recordLength;
  // A job that only reads needs no write access: a read-only data file
  // stops only the jobs that write it.
  if (readOnly) fd_ = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fd_ = OpenOrCreateExclusively(hostPath);
  return fd_ < 0 ? errno : 0;
}

int RecordFile::OpenForReading(const std::string& hostPath, const std::string& displayName,
                               int recordLength) {
  Close();
  name_ = displayName;
  hostPath_ = hostPath;
  recordLength_ = recordLength;
  fd_ = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

void RecordFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool RecordFile::PathExists() const {
  return !hostPath_.empty() && access(hostPath_.c_str(), F_OK) == 0;
}

std::int64_t RecordFile::Length() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::int64_t RecordFile::RoundedCount() const {
  std::int64_t length = Length();
  return length <= 0 ? 0 : RoundHalfEven(length, recordLength_);
}

namespace {

// Reads size bytes at offset, stopping early at the end of the file (the rest
// stays as it was). errno value or 0.
int ReadAt(int fd, char* data, std::size_t size, off_t offset, std::size_t* read = nullptr) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;  // past the end
    done += static_cast<std::size_t>(got);
  }
  if (read) *read = done;
  return 0;
}

// Writes all size bytes at offset. errno value or 0; written, when given,
// receives how many bytes were written.
int WriteAt(int fd, const char* data, std::size_t size, off_t offset,
            std::size_t* written = nullptr) {
  std::size_t done = 0;
  int err = 0;
  while (err == 0 && done < size) {
    ssize_t put = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      err = put < 0 ? errno : ENOSPC;
    else
      done += static_cast<std::size_t>(put);
  }
  if (written) *written = done;
  return err;
}

}  // namespace

int RecordFile::Read(std::int64_t n, std::uint8_t* buffer) const {
  std::memset(buffer, 0, recordLength_);
  if (n < 1) return EINVAL;
  return ReadAt(fd_, reinterpret_cast<char*>(buffer), static_cast<std::size_t>(recordLength_),
                static_cast<off_t>(n - 1) * recordLength_);
}

int RecordFile::ReadRecords(std::int64_t first, std::int64_t count, std::string& bytes) const {
  // A buffer used again keeps its storage and is not cleared first: only
  // what lies past the end of the file is set to zeros.
  bytes.resize(static_cast<std::size_t>(count < 0 ? 0 : count) * recordLength_);
  std::size_t read = 0;
  const int err =
      ReadAt(fd_, bytes.data(), bytes.size(), static_cast<off_t>(first - 1) * recordLength_, &read);
  if (err == 0) std::memset(bytes.data() + read, 0, bytes.size() - read);
  return err;
}

namespace {

// The big jobs visit a whole data file in index order, all over the file:
// huge pages save most of the address translations. A hint only.
void AdviseHugePages(char* data, std::size_t size) {
  constexpr std::size_t kHuge = 2 << 20;
  if (size < 4 * kHuge) return;
  auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Grows the string's storage or its size without throwing: false when the
// memory is not there (a file larger than the process can hold).
template <typename Change>
bool WithinMemory(Change change) {
  try {
    change();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

}  // namespace

int OpenHostFileForReading(const std::string& hostPath) {
  int fd = -1;
  if (int err = OpenRegularFile("", hostPath, LastLink::follow, fd)) {
    errno = err;
    return -1;
  }
  return fd;
}

HostTextLines::~HostTextLines() {
  if (fd_ >= 0) close(fd_);
}

int HostTextLines::Open(const std::string& hostPath) {
  fd_ = OpenHostFileForReading(hostPath);
  if (fd_ < 0) {
    ended_ = true;
    return error_ = errno;
  }
  buffer_.resize(1 << 16);
  return 0;
}

bool HostTextLines::Fill() {
  while (!ended_) {
    ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = errno;
    if (got <= 0) {
      ended_ = true;
      break;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
  return false;
}

bool HostTextLines::Next(std::string& line) {
  line.clear();
  // One byte past keep tells a CR before the line end from a CR in the text.
  std::size_t length = 0;
  bool any = false;
  while (pos_ < end_ || Fill()) {
    const char* begin = buffer_.data() + pos_;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
    std::size_t n = newline ? static_cast<std::size_t>(newline - begin) : end_ - pos_;
    const auto* eof = static_cast<const char*>(std::memchr(begin, '\x1a', n));
    if (eof) n = static_cast<std::size_t>(eof - begin);
    if (length <= keep_) line.append(begin, std::min(n, keep_ + 1 - length));
    length += n;
    any = any || n > 0 || (newline && !eof);
    pos_ += n;
    if (eof) {
      ended_ = true;
      pos_ = end_;
      break;
    }
    if (newline) {
      ++pos_;
      break;
    }
  }
  if (length <= keep_ + 1 && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > keep_) line.resize(keep_);
  return any;
}

int ReadWholeHostFile(const std::string& hostPath, std::string& bytes, std::size_t limit) {
  bytes.clear();
  int fd = OpenHostFileForReading(hostPath);
  if (fd < 0) return errno;
  struct stat st;
  std::size_t expected =
      fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  // Read straight into the string: the size it had when opened, then whatever
  // it has grown by since.
  const std::size_t wanted = std::min(expected, limit) + (expected < limit ? 1 : 0);
  if (!WithinMemory([&] { bytes.reserve(wanted); })) {
    close(fd);
    return ENOMEM;
  }
  AdviseHugePages(bytes.data(), wanted);
  bytes.resize(wanted);
  std::size_t done = 0;
  int err = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done >= limit) break;
      if (!WithinMemory([&] { bytes.resize(std::min(limit, done + (1 << 16))); })) {
        err = ENOMEM;
        break;
      }
    }
    ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  bytes.resize(done);
  return err;
}

int RecordFile::WriteWhole(std::int64_t first, const char* data, std::size_t size) {
  if (first < 1) return EINVAL;
  unsynced_ = true;
  const std::int64_t offset = (first - 1) * recordLength_;
  std::size_t written = 0;
  const int err = WriteAt(fd_, data, size, static_cast<off_t>(offset), &written);
  if (err == 0 || written == 0) return err;
  // The failed write ends the file in a part of a record: that part is
  // taken back, so the file ends in its last whole record (a record inside
  // the file written part-way has no older length to go back to).
  const std::int64_t end = offset + static_cast<std::int64_t>(written);
  if (Length() == end && end % recordLength_ != 0)
    Truncate(std::max(offset, end / recordLength_ * recordLength_));
  return err;
}

int RecordFile::WriteRecords(std::int64_t first, const std::string& bytes) {
  return WriteWhole(first, bytes.data(), bytes.size());
}

int RecordFile::Write(std::int64_t n, const std::uint8_t* buffer) {
  return WriteWhole(n, reinterpret_cast<const char*>(buffer),
                    static_cast<std::size_t>(recordLength_));
}

int RecordFile::Truncate(std::int64_t length) {
  while (ftruncate(fd_, static_cast<off_t>(length)) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int RecordFile::Sync() {
  if (fd_ < 0 || !unsynced_) return 0;
  if (fdatasync(fd_) != 0) return errno;
  unsynced_ = false;
  return 0;
}

int RecordFile::MapRecords(std::int64_t count, MappedBytes& bytes, bool populate) const {
  bytes.Unmap();
  if (count <= 0) return 0;
  return bytes.MapOpen(fd_, static_cast<std::size_t>(count) * recordLength_, populate);
}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
  if (this != &other) {
    Unmap();
    std::swap(base_, other.base_);
    std::swap(mapped_, other.mapped_);
    std::swap(size_, other.size_);
  }
  return *this;
}

void MappedBytes::Unmap() {
  if (base_ && mapped_ > 0) munmap(base_, mapped_);
  base_ = nullptr;
  mapped_ = size_ = 0;
}

int MappedBytes::Map(const std::string& hostPath, std::size_t size, bool populate) {
  Unmap();
  int fd = -1;
  if (int err = OpenRegularFile("", hostPath, LastLink::follow, fd)) return err;
  int err = MapOpen(fd, size, populate);
  close(fd);
  return err;
}

int MappedBytes::MapOpen(int fd, std::size_t size, bool populate) {
  Unmap();
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (size == 0) return 0;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t length = static_cast<std::size_t>(st.st_size);
  const std::size_t reserved = (size + page - 1) / page * page;
  // Zero pages for the whole view first (the kernel's shared zero page: no
  // memory of ours), then the file over its beginning. The tail of the
  // file's last page reads as zeros too.
  void* base =
      mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return errno;
  const std::size_t fromFile =
      std::min(reserved, (std::min(length, size) + page - 1) / page * page);
  if (fromFile > 0 &&
      mmap(base, fromFile, PROT_READ, MAP_SHARED | MAP_FIXED | (populate ? MAP_POPULATE : 0), fd,
           0) == MAP_FAILED) {
    int err = errno;
    munmap(base, reserved);
    return err;
  }
  base_ = base;
  mapped_ = reserved;
  size_ = size;
  return 0;
}

int ReplacementFile::Open(const std::string& hostPath, const std::string& backupHost) {
  Abort();
  path_ = hostPath;
  backup_ = backupHost;
  error_ = 0;
  buffer_.clear();
  // Room for a full buffer and the piece that takes it past the mark, so the
  // buffer never moves while it fills.
  buffer_.reserve(kFlushSize + (64 << 10));
  std::vector<std::string> names = {HostNameOf(hostPath)};
  if (!backupHost.empty()) names.push_back(HostNameOf(backupHost));
  RemoveLeftoverTemporaries(HostDirectoryOf(hostPath), names);
  TemporaryFile temp;
  if (int err = CreateTemporaryBeside(hostPath, temp)) return err;
  fd_ = temp.fd;
  temp_ = temp.path;
  AdoptModeOf(fd_, hostPath);
  return 0;
}

void ReplacementFile::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    ssize_t put = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      error_ = put < 0 ? errno : ENOSPC;
    else
      done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

int ReplacementFile::Finish(ReplacementBatch& batch, std::function<void(int, bool)> done) {
  if (fd_ < 0) return EBADF;
  Flush();
  if (error_ != 0) {
    const int err = error_;
    Abort();
    return err;
  }
  // The disk starts on the file now; the batch's sync then mostly waits.
  sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  batch.Add({fd_, std::move(temp_), path_, backup_, std::move(done)});
  fd_ = -1;
  temp_.clear();
  buffer_.clear();
  return 0;
}

int ReplacementFile::Commit() {
  int result = 0;
  {
    ReplacementBatch batch;
    if (int err = Finish(batch, [&result](int err, bool) { result = err; })) return err;
  }
  return result;
}

void ReplacementFile::Abort() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    ForgetTemporary(temp_);
  }
  temp_.clear();
  buffer_.clear();
}

void ReplacementBatch::Add(Pending pending) {
  pending_.push_back(std::move(pending));
  if (pending_.size() >= kMostOpen) Install();
}

namespace {

// Ends one pending file: its temporary file removed on failure, done told.
void Settle(ReplacementBatch::Pending& p, int err, bool backup) {
  if (err != 0) unlink(p.temp.c_str());
  ForgetTemporary(p.temp);
  if (p.done) p.done(err, backup);
  p.done = nullptr;
}

}  // namespace

void ReplacementBatch::Install() {
  std::vector<Pending> batch;
  batch.swap(pending_);
  std::vector<int> errors(batch.size(), 0);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (fsync(batch[i].fd) != 0) errors[i] = errno;
    if (close(batch[i].fd) != 0 && errors[i] == 0) errors[i] = errno;
  }
  std::vector<std::string> directories;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Pending& p = batch[i];
    if (errors[i] != 0) {
      Settle(p, errors[i], false);
      continue;
    }
    struct stat old;
    const bool keep = !p.backup.empty() && lstat(p.path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (keep && (errors[i] = KeepHostAsBackup(p.path, p.backup)) != 0) {
      Settle(p, errors[i], true);
      continue;
    }
    if (rename(p.temp.c_str(), p.path.c_str()) != 0) {
      Settle(p, errors[i] = errno, false);
      continue;
    }
    const std::string directory = HostDirectoryOf(p.path);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.push_back(directory);
  }
  // A directory that cannot be synced still holds the renamed files.
  for (const std::string& directory : directories) SyncDirectory(directory);
  for (std::size_t i = 0; i < batch.size(); ++i)
    if (errors[i] == 0) Settle(batch[i], 0, false);
}

int ReplaceFileContents(const std::string& hostPath, const std::string& bytes) {
  ReplacementFile file;
  int err = file.Open(hostPath);
  if (err != 0) return err;
  file.buffer() = bytes;
  return file.Commit();
}
