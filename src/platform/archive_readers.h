// The format readers behind platform/archive.h. The libarchive and LZH readers walk the
// members of one archive in order and read the current one; ARJ is listed and
// extracted by the host arj.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/archive.h"

struct archive;
struct _LHAInputStream;
struct _LHAReader;
struct _LHAFileHeader;

namespace archive_detail {

// What moving to the next member found.
enum class Step {
  member,   // a regular member, its name given
  skip,     // a folder, a link or a member without a usable name
  end,      // the end of the archive
  damaged,  // the archive cannot be read further
};

// ZIP, 7z, RAR and tar archives, through libarchive: only the formats (and,
// for tar, the gzip, bzip2 and xz filters) of the kind asked for are bid
// for. A warning (sizes that disagree, an odd extra field) does not end the
// walk; a fatal error does.
class LibarchiveReader {
 public:
  explicit LibarchiveReader(ArchiveKind kind);
  ~LibarchiveReader();
  LibarchiveReader(const LibarchiveReader&) = delete;
  LibarchiveReader& operator=(const LibarchiveReader&) = delete;

  bool Open(const std::string& hostPath);
  Step Next(std::string& name);
  // The current member's bytes, at most kArchiveMemberLimit of them; cut
  // tells whether there were more. Encrypted members and methods libarchive
  // cannot unpack are unreadable.
  ArchiveError Read(std::string& bytes, bool& cut);

 private:
  ::archive* a_;
  int fd_ = -1;
};

// LZH archives, through liblhasa. The unpacked bytes are checked against the
// length and CRC-16 of the member's header.
class LzhReader {
 public:
  LzhReader() = default;
  ~LzhReader();
  LzhReader(const LzhReader&) = delete;
  LzhReader& operator=(const LzhReader&) = delete;

  bool Open(const std::string& hostPath);
  Step Next(std::string& name);
  ArchiveError Read(std::string& bytes, bool& cut);

 private:
  _LHAInputStream* stream_ = nullptr;
  _LHAReader* reader_ = nullptr;
  _LHAFileHeader* current_ = nullptr;
  std::FILE* file_ = nullptr;
};

// The bound on the members one pass walks through (1 << 20 unless a test
// sets another).
void SetMemberCountLimit(std::size_t limit);

// The CRC-16 of LZH headers and data (polynomial 0xA001, reflected).
std::uint16_t Crc16(std::uint16_t crc, const void* data, std::size_t length);

// ARJ archives, through the host arj: "arj v" lists the members, "arj e"
// extracts one of them, by the name as stored (arj matches names with their
// case), into a private directory below scratchDir.
ArchiveListing ListArj(const std::string& hostPath, const std::string& scratchDir);
// The arj program: CORVANTILE_ARJ when set (an absolute path; anything else
// names no arj), else the first of /usr/bin/arj, /usr/local/bin/arj and
// /bin/arj that is an executable file; "" when there is none.
std::string ArjProgram();
// How long one run of arj may take before its process group is killed
// (20 seconds unless a test sets another).
void SetArjTimeLimit(std::chrono::milliseconds limit);
MemberRead ExtractArj(const std::string& hostPath, const std::string& storedName,
                      const std::string& scratchDir);

}  // namespace archive_detail
