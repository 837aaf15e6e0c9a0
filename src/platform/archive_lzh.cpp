// LZH archives through liblhasa, which reads every header level and the
// headers of the Amiga, OS-9, Atari and X68000 archivers.
#include <lhasa.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/archive_readers.h"
#include "platform/host_files.h"

namespace archive_detail {

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeCrc16Table();

}  // namespace

std::uint16_t Crc16(std::uint16_t crc, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}

LzhReader::~LzhReader() {
  if (reader_) lha_reader_free(reader_);
  if (stream_) lha_input_stream_free(stream_);
  if (file_) std::fclose(file_);
}

bool LzhReader::Open(const std::string& hostPath) {
  // Opened here, so that a FIFO or a link in an archive's place is refused
  // at once instead of being waited on or followed.
  int fd = -1;
  if (OpenRegularFile("", hostPath, LastLink::noLink, fd) != 0) return false;
  file_ = fdopen(fd, "rb");
  if (!file_) {
    close(fd);
    return false;
  }
  stream_ = lha_input_stream_from_FILE(file_);
  if (stream_) reader_ = lha_reader_new(stream_);
  return reader_ != nullptr;
}

// liblhasa ends the walk the same way at the end and at a damaged header.
Step LzhReader::Next(std::string& name) {
  current_ = lha_reader_next_file(reader_);
  if (current_ == nullptr) return Step::end;
  if (current_->filename == nullptr || current_->symlink_target != nullptr ||
      std::strncmp(current_->compress_method, LHA_COMPRESS_TYPE_DIR, 5) == 0)
    return Step::skip;
  name = current_->path ? current_->path : "";
  if (!name.empty() && name.back() != '/') name += '/';
  name += current_->filename;
  return Step::member;
}

// A member read to its end must have the length and CRC of its header; one
// cut at the member limit is taken as it is.
ArchiveError LzhReader::Read(std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  std::uint16_t crc = 0;
  char block[16384];
  while (bytes.size() < kArchiveMemberLimit) {
    const std::size_t n =
        lha_reader_read(reader_, block, std::min(sizeof block, kArchiveMemberLimit - bytes.size()));
    if (n == 0) break;
    crc = Crc16(crc, block, n);
    bytes.append(block, n);
  }
  if (bytes.size() >= kArchiveMemberLimit) {
    cut = current_->length > kArchiveMemberLimit;
    return ArchiveError::none;
  }
  return bytes.size() == current_->length && crc == current_->crc ? ArchiveError::none
                                                                  : ArchiveError::unreadable;
}

}  // namespace archive_detail
