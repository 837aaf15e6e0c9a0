#include "store/long_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "fsys/fsys.h"

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the names file, creating it exclusively when create is set and it
// is missing; -1 with errno set on failure (ENOENT for a missing file not
// to be created, EINVAL for one that is no regular file).
int OpenNamesFile(const std::string& path, bool create) {
  int fd = -1;
  if (create) {
    fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) fd = open(path.c_str(), (create ? O_RDWR | O_APPEND : O_RDONLY) | kOpenFlags);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// True for well-formed UTF-8 (no overlong forms, no surrogates), the only
// names the file holds: every reader can pass them on as text.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (text.size() - i <= static_cast<std::size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

FileError ErrorOf(int number) {
  return {number ? kLongNamesFileName : "", number};
}

}  // namespace

FileError AppendLongName(const DosSystem& dos, std::string_view name, std::uint32_t& offset) {
  if (name.empty() || name.size() > kLongNameLimit) return ErrorOf(EINVAL);
  if (!IsValidUtf8(name)) return ErrorOf(EILSEQ);
  const int fd = OpenNamesFile(HostPathOf(dos, kLongNamesFileName), true);
  if (fd < 0) return ErrorOf(errno);
  std::string entry(2, '\0');
  entry[0] = static_cast<char>(name.size() & 0xFF);
  entry[1] = static_cast<char>(name.size() >> 8);
  entry.append(name);
  const off_t end = lseek(fd, 0, SEEK_END);
  int err = 0;
  if (end < 0)
    err = errno;
  else if (static_cast<std::uint64_t>(end) + entry.size() >
           std::numeric_limits<std::uint32_t>::max())
    err = EFBIG;
  else if (write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()))
    err = errno ? errno : EIO;
  else if (fdatasync(fd) != 0)
    err = errno;
  close(fd);
  // A write cut short leaves a name no reference points at: later names
  // start after it and the file is still read correctly from each offset.
  if (err == 0) offset = static_cast<std::uint32_t>(end);
  return ErrorOf(err);
}

FileError LongNames::Load(const DosSystem& dos) {
  bytes_.clear();
  const int fd = OpenNamesFile(HostPathOf(dos, kLongNamesFileName), false);
  if (fd < 0) return ErrorOf(errno == ENOENT ? 0 : errno);
  char buffer[65536];
  int err = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    bytes_.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return ErrorOf(err);
}

std::optional<std::string> LongNames::At(std::uint32_t offset) const {
  if (offset > bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + offset;
  const std::size_t length = p[0] | (p[1] << 8);
  if (length == 0 || length > kLongNameLimit || bytes_.size() - offset - 2 < length)
    return std::nullopt;
  std::string name = bytes_.substr(offset + 2, length);
  if (!IsValidUtf8(name)) return std::nullopt;
  return name;
}

std::optional<std::string> ReadLongName(const DosSystem& dos, std::uint32_t offset) {
  const int fd = OpenNamesFile(HostPathOf(dos, kLongNamesFileName), false);
  if (fd < 0) return std::nullopt;
  std::string bytes(2 + kLongNameLimit, '\0');
  const ssize_t got = pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  close(fd);
  if (got < 2) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  // The piece read is a names file of one name, at offset 0.
  LongNames one;
  one.bytes_ = std::move(bytes);
  return one.At(0);
}
