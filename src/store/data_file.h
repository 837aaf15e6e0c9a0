// One open data file of fixed-length records, addressed from 1, read and
// written with pread and pwrite at (n - 1) x length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A data file that could not be opened, read or written: its name as the
// error window shows it and the errno value. No error when number is 0.
struct FileError {
  std::string fileName;
  int number = 0;
  explicit operator bool() const { return number != 0; }
};

class MappedBytes;

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { Close(); }

  // Opens for reading and writing, creating a missing file empty; with
  // readOnly an existing file is opened for reading only (a missing one is
  // still created). On failure returns the errno value; 0 on success.
  int Open(const std::string& hostPath, const std::string& displayName, int recordLength,
           bool readOnly = false);
  // Opens an existing file for reading only and never creates one, for a
  // pass that must leave the files as it found them. errno value or 0;
  // ENOENT for a missing file.
  int OpenForReading(const std::string& hostPath, const std::string& displayName, int recordLength);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Length in bytes, -1 on failure.
  std::int64_t Length() const;
  // Number of records: length / record length, rounded half to even.
  std::int64_t RoundedCount() const;

  // Reads record n; bytes past the end of the file read as zeros. Returns the
  // errno value of a failed read, 0 on success.
  int Read(std::int64_t n, std::uint8_t* buffer) const;
  // Reads records first..first+count-1 into bytes in one go; bytes past the
  // end of the file read as zeros. errno value or 0.
  int ReadRecords(std::int64_t first, std::int64_t count, std::string& bytes) const;
  // Maps records 1..count read-only through this handle (see MappedBytes).
  // errno value or 0.
  int MapRecords(std::int64_t count, MappedBytes& bytes, bool populate) const;
  // Writes whole records from first on in one go (first may be one past the
  // end). errno value or 0.
  int WriteRecords(std::int64_t first, const std::string& bytes);
  // Writes record n (n may be one past the end). errno value or 0.
  int Write(std::int64_t n, const std::uint8_t* buffer);
  // Makes what was written since the last sync durable (fdatasync); errno
  // value or 0.
  int Sync();
  // A write that fails part-way (a full disk) leaves the file no longer than
  // before it and ending in a whole record: the part written past the old
  // end is cut back to the last whole record before the error is returned.

  // Sets the file's length. errno value or 0.
  int Truncate(std::int64_t length);

  // The file's error for an errno value (no error for 0).
  FileError ErrorOf(int errorNumber) const { return {errorNumber ? name_ : "", errorNumber}; }

  const std::string& name() const { return name_; }
  const std::string& hostPath() const { return hostPath_; }
  // True when a file is still at the path it was opened from.
  bool PathExists() const;
  int recordLength() const { return recordLength_; }

 private:
  int WriteWhole(std::int64_t first, const char* data, std::size_t size);
  int fd_ = -1;
  bool unsynced_ = false;
  int recordLength_ = 1;
  std::string name_;
  std::string hostPath_;
};

// Opens a host file for reading (read-only, close-on-exec): the descriptor,
// or -1 with errno set. Every reader of an outside file opens it here.
int OpenHostFileForReading(const std::string& hostPath);

// A text file read line by line through one fixed buffer, so a file of any
// size (or an endless stream) takes the same memory: each line keeps at most
// `keep` bytes, the rest of it is read and dropped. Lines end with LF or
// CR LF; a Ctrl+Z ends the text, as does the end of the file.
class HostTextLines {
 public:
  explicit HostTextLines(std::size_t keep) : keep_(keep) {}
  ~HostTextLines();
  HostTextLines(const HostTextLines&) = delete;
  HostTextLines& operator=(const HostTextLines&) = delete;

  // errno value or 0.
  int Open(const std::string& hostPath);
  // The next line without its line end, cut to `keep` bytes; false at the
  // end of the text or on a read error (error()).
  bool Next(std::string& line);
  int error() const { return error_; }

 private:
  bool Fill();

  std::size_t keep_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// Reads a whole host file (at most limit bytes) into bytes. errno value or 0;
// ENOENT for a missing file, ENOMEM for one larger than the memory at hand.
int ReadWholeHostFile(const std::string& hostPath, std::string& bytes,
                      std::size_t limit = static_cast<std::size_t>(-1));

// The first size bytes of a host file mapped read-only: the page cache's own
// pages, not a copy in fresh memory. Bytes past the end of the file read as
// zeros. The mapping follows the file: a later write to it through another
// descriptor shows here too.
class MappedBytes {
 public:
  MappedBytes() = default;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  MappedBytes(MappedBytes&& other) noexcept { *this = std::move(other); }
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  ~MappedBytes() { Unmap(); }

  // Maps size bytes of the file; with populate every page of it is mapped at
  // once (for a job that reads the whole file). errno value or 0; ENOENT for
  // a missing file.
  int Map(const std::string& hostPath, std::size_t size, bool populate);
  // The same through an open descriptor (it stays open).
  int MapOpen(int fd, std::size_t size, bool populate);
  void Unmap();
  std::string_view view() const { return {static_cast<const char*>(base_), size_}; }
  const char* data() const { return static_cast<const char*>(base_); }
  std::size_t size() const { return size_; }

 private:
  void* base_ = nullptr;
  std::size_t mapped_ = 0;  // bytes of address space reserved
  std::size_t size_ = 0;
};

// A count from a byte length, rounded to the nearest whole number, an exact
// half going to the even neighbour.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

class ReplacementBatch;

// A new version of a whole file, written beside it under a temporary name
// (fsys/temporary.h) in pieces and put in its place by Commit; until then
// (and after any failure) the old file stays as it was. Text is appended to
// buffer() and written out whenever it grows past a mebibyte, so a long list
// never sits whole in memory. The new file keeps the owner, group and
// permission bits of the file it replaces (AdoptModeOf).
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { Abort(); }

  // Removes what a killed run left of the file's temporaries (and of its
  // backup's), then makes a new one. With a backup host path, the old file
  // (if it is a regular file then) is kept under it when the new one is put
  // in place. errno value or 0.
  int Open(const std::string& hostPath, const std::string& backupHost = "");
  std::string& buffer() { return buffer_; }
  // Writes the buffer out when it is large; the first failure is kept.
  void FlushIfFull() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  // Writes what is left; the complete file is then the batch's, which puts
  // it in place and tells done how that went. errno or 0 (on failure the
  // temporary file is removed and done is not called).
  int Finish(ReplacementBatch& batch, std::function<void(int err, bool backup)> done = nullptr);
  // Writes what is left, syncs the file, renames it over the old one and
  // syncs the directory. errno or 0.
  int Commit();
  // Removes the temporary file; the old file is untouched.
  void Abort();

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  void Flush();
  int fd_ = -1;
  int error_ = 0;
  std::string path_, temp_, backup_, buffer_;
};

// Complete new files waiting to be put in place together: every one synced
// first, then each renamed over its old file (the old one kept as its
// backup first), then each directory synced once. Syncing many files in one
// go costs the disk about what one costs. A batch puts its files in place
// by itself when it holds many open files, and when it is destroyed.
class ReplacementBatch {
 public:
  struct Pending {
    int fd = -1;
    std::string temp, path, backup;
    // err 0 when the file is in place; backup true when keeping the old
    // file as its backup failed (the old file is then left as it was).
    std::function<void(int err, bool backup)> done;
  };

  ReplacementBatch() = default;
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;
  ~ReplacementBatch() { Install(); }

  void Add(Pending pending);
  void Install();

 private:
  static constexpr std::size_t kMostOpen = 64;
  std::vector<Pending> pending_;
};

// Writes a whole file through a temporary file in the same directory and a
// rename, so a crash leaves the old or the new file. errno value or 0.
int ReplaceFileContents(const std::string& hostPath, const std::string& bytes);
