// ZIP, 7z, RAR and tar archives through libarchive.
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/archive_readers.h"
#include "platform/host_files.h"

namespace archive_detail {

namespace {

// libarchive reports a bad CRC as a warning at the end of the data; such
// bytes are damaged and never taken. The other end-of-data warnings (sizes
// that disagree between the local and the central header) come with data
// that unpacked whole.
bool IsCrcWarning(::archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr && std::strstr(text, "CRC") != nullptr;
}

// Only the formats of the kind are bid for; tar alone takes compression
// filters, and only those unpacked in-process (no external program).
void SupportKind(::archive* a, ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::sevenZip:
      archive_read_support_format_7zip(a);
      return;
    case ArchiveKind::rar:
      archive_read_support_format_rar(a);
      archive_read_support_format_rar5(a);
      return;
    case ArchiveKind::tar:
      archive_read_support_format_tar(a);
      archive_read_support_format_gnutar(a);
      archive_read_support_filter_gzip(a);
      archive_read_support_filter_bzip2(a);
      archive_read_support_filter_xz(a);
      return;
    default:
      archive_read_support_format_zip(a);
      return;
  }
}

}  // namespace

LibarchiveReader::LibarchiveReader(ArchiveKind kind) : a_(archive_read_new()) {
  SupportKind(a_, kind);
}

LibarchiveReader::~LibarchiveReader() {
  archive_read_free(a_);
  if (fd_ >= 0) close(fd_);
}

bool LibarchiveReader::Open(const std::string& hostPath) {
  // Opened here, so that a FIFO or a link in an archive's place is refused
  // at once instead of being waited on or followed.
  if (OpenRegularFile("", hostPath, LastLink::noLink, fd_) != 0) return false;
  return archive_read_open_fd(a_, fd_, 10240) == ARCHIVE_OK;
}

Step LibarchiveReader::Next(std::string& name) {
  archive_entry* entry = nullptr;
  const int r = archive_read_next_header(a_, &entry);
  if (r == ARCHIVE_EOF) return Step::end;
  if (r == ARCHIVE_FAILED) return Step::skip;
  if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return Step::damaged;
  const char* stored = archive_entry_pathname(entry);
  if (stored == nullptr || *stored == '\0' || archive_entry_filetype(entry) != AE_IFREG)
    return Step::skip;
  name = stored;
  return Step::member;
}

ArchiveError LibarchiveReader::Read(std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a_, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return ArchiveError::none;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return ArchiveError::unreadable;
    if (r == ARCHIVE_WARN && IsCrcWarning(a_)) return ArchiveError::unreadable;
    const std::size_t room = kArchiveMemberLimit - bytes.size();
    bytes.append(static_cast<const char*>(block), std::min(size, room));
    // A member of exactly the limit is read to its end: only more bytes cut it.
    if (size > room) {
      cut = true;
      return ArchiveError::none;
    }
  }
}

}  // namespace archive_detail
