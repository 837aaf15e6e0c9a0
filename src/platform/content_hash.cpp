#include "platform/content_hash.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::size_t kReadBufferSize = 1 << 18;

// The buffer every hash of this thread reads through: made once (an import
// hashes every file it adds, and a fresh buffer zeroed for each small file
// cost more than its hash), and on a page boundary, where the kernel copies
// from the page cache at full speed.
unsigned char* ReadBuffer() {
  struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  thread_local const std::unique_ptr<unsigned char, Free> buffer(
      static_cast<unsigned char*>(std::aligned_alloc(4096, kReadBufferSize)));
  return buffer.get();
}

}  // namespace

std::optional<ContentHash> HashHostFile(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  ContentHash hash;
  sha256_ctx sha;
  sha256_init(&sha);
  uLong crc = crc32(0L, Z_NULL, 0);
  unsigned char* buffer = ReadBuffer();
  bool failed = false;
  for (;;) {
    const ssize_t got = read(fd, buffer, kReadBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    crc = crc32(crc, buffer, static_cast<uInt>(got));
    sha256_update(&sha, static_cast<std::size_t>(got), buffer);
    hash.size += got;
  }
  close(fd);
  if (failed) return std::nullopt;
  hash.crc32 = static_cast<std::uint32_t>(crc);
  sha256_digest(&sha, SHA256_DIGEST_SIZE, hash.sha256.data());
  return hash;
}

std::string HexOf(const std::array<std::uint8_t, 32>& sha256) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : sha256) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}
