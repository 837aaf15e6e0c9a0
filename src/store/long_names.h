// CORVNAME.DAT, the names file beside the data files: the long names of
// files renamed to DOS names, each a two-byte little-endian length and that
// many bytes of UTF-8. It is only ever appended to, so a record's reference
// (a name's offset) stays valid for good.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "store/data_file.h"

inline constexpr const char* kLongNamesFileName = "CORVNAME.DAT";
// The longest name kept (bytes of UTF-8).
inline constexpr std::size_t kLongNameLimit = 1024;

// Appends a name (1 to kLongNameLimit bytes of well-formed UTF-8) and gives its offset. The file
// is created exclusively when missing and never opened through a symlink
// or as anything but a regular file.
FileError AppendLongName(const DosSystem& dos, std::string_view name, std::uint32_t& offset);

// The names file read once, for the jobs that look up many references.
class LongNames {
 public:
  // Reads the whole file; a missing file holds no names.
  FileError Load(const DosSystem& dos);
  // The name at an offset, or nullopt when no name starts there (a broken
  // reference: past the end, a zero or overlong length, a cut-off name, bytes
  // that are no UTF-8).
  std::optional<std::string> At(std::uint32_t offset) const;

 private:
  friend std::optional<std::string> ReadLongName(const DosSystem& dos, std::uint32_t offset);
  std::string bytes_;
};

// The one name at an offset, read without reading the whole file (for a
// screen that shows one record); nullopt as LongNames::At gives it, or when
// the file cannot be read.
std::optional<std::string> ReadLongName(const DosSystem& dos, std::uint32_t offset);
