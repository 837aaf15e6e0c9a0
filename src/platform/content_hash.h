// A file known by its content: its CRC-32 and SHA-256, both worked out in
// one read of the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct ContentHash {
  std::int64_t size = 0;
  std::uint32_t crc32 = 0;
  std::array<std::uint8_t, 32> sha256{};
};

// The content hash of a host file, or nullopt when it cannot be read. The
// file is opened without following a symlink and without waiting on a FIFO,
// and only a regular file is read.
std::optional<ContentHash> HashHostFile(const std::string& hostPath);

// The SHA-256 as 64 lower-case hexadecimal digits.
std::string HexOf(const std::array<std::uint8_t, 32>& sha256);
