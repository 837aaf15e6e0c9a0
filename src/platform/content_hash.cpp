#include "platform/content_hash.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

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
  std::vector<unsigned char> buffer(1 << 18);
  bool failed = false;
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
    sha256_update(&sha, static_cast<std::size_t>(got), buffer.data());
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
