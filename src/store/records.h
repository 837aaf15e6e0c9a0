// The three record types of the master database and their byte layouts.
// Fields are packed explicitly (little-endian); reserved bytes are carried
// through untouched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/text.h"

inline constexpr int kMasterLength = 134;
inline constexpr int kDescriptionLength = 512;
inline constexpr int kIndexLength = 18;
inline constexpr unsigned char kDeletedMark = 254;
inline constexpr int kDescriptionLines = 11;
inline constexpr int kDescriptionLineWidth = 45;
inline constexpr int kDescriptionTextLength = 495;
// The widths of the blank-padded text fields.
inline constexpr std::size_t kNameLength = 12;      // a file's name (master and index records)
inline constexpr std::size_t kPathLength = 64;      // a master record's path
inline constexpr std::size_t kAreaTextLength = 64;  // an area's description and paths

// Where each field starts in a record, for the jobs that work on whole files
// of record bytes.
inline constexpr std::size_t kMasterAvailabilityOffset = 0;
inline constexpr std::size_t kMasterPathOffset = 1;
inline constexpr std::size_t kMasterNameOffset = 65;
inline constexpr std::size_t kMasterSizeOffset = 77;
inline constexpr std::size_t kMasterReservedOffset = 81;
inline constexpr std::size_t kIndexAreaOffset = 0;
inline constexpr std::size_t kIndexNameOffset = 2;
inline constexpr std::size_t kIndexMasterOffset = 14;

// CORVDATA.BBS: one file.
struct MasterRecord {
  char availability = 0;                     // '+' on-line, '-' off-line, '@' CD-ROM
  std::string path = std::string(64, '\0');  // 64 bytes, the file's directory or "None"
  std::string name = std::string(12, '\0');  // 12 bytes, NAME.EXT blank-padded
  std::int32_t size = 0;
  std::array<std::uint8_t, 53> reserved{};
};

// DESCFILE.BBS: the description of the master record with the same number.
struct DescriptionRecord {
  std::string text = std::string(kDescriptionTextLength, '\0');  // 11 lines of 45
  std::array<std::uint8_t, 17> reserved{};

  // Line k (1-11), 45 characters.
  std::string Line(int k) const {
    return text.substr((k - 1) * kDescriptionLineWidth, kDescriptionLineWidth);
  }
  void SetLine(int k, std::string_view line);
};

// CORVDATA.IDX: the order of presentation.
struct IndexRecord {
  std::int16_t area = 0;
  std::string name = std::string(12, '\0');
  std::int32_t masterRecord = 0;
};

// The master record an index entry points at: record 1 for a damaged
// entry holding 0 or a negative number.
inline std::int32_t RecordNumberOf(std::int32_t masterRecord) {
  return masterRecord > 0 ? masterRecord : 1;
}
inline std::int32_t RecordNumberOf(const IndexRecord& index) {
  return RecordNumberOf(index.masterRecord);
}

void DecodeMaster(const std::uint8_t* bytes, MasterRecord& record);
void EncodeMaster(const MasterRecord& record, std::uint8_t* bytes);
void DecodeDescription(const std::uint8_t* bytes, DescriptionRecord& record);
void EncodeDescription(const DescriptionRecord& record, std::uint8_t* bytes);
void DecodeIndex(const std::uint8_t* bytes, IndexRecord& record);
void EncodeIndex(const IndexRecord& record, std::uint8_t* bytes);

// Description line k (1-11) of a 495-character description text.
std::string_view DescriptionLine(std::string_view description, int k);
// True when a description line holds nothing but blanks.
bool IsBlankLine(std::string_view line);

inline bool IsDeletedName(std::string_view name) {
  return !name.empty() && static_cast<unsigned char>(name[0]) == kDeletedMark;
}
// The DeletedMark followed by 11 blanks.
std::string DeletedName();

void PutInt16(std::uint8_t* p, std::int16_t v);
void PutInt32(std::uint8_t* p, std::int32_t v);
std::int16_t GetInt16(const std::uint8_t* p);
std::int32_t GetInt32(const std::uint8_t* p);

// --- the program's own facts in a master record's reserved bytes ---

// What the program knows of a record beyond its fields: each fact only when
// known. Kept in the first 49 of the 53 reserved bytes (a tag, a version,
// flags, the facts, and a check byte over the block and the record's name,
// so that a block an older program copied under another name reads as
// absent); the other 4 stay zero.
struct RecordExtension {
  std::optional<DateTime> added;                       // when the record was added
  std::optional<std::uint32_t> crc32;                  // the file's CRC-32
  std::optional<std::array<std::uint8_t, 32>> sha256;  // the file's SHA-256
  std::optional<std::uint32_t> longName;               // offset in the names file
  bool operator==(const RecordExtension&) const = default;
};

inline constexpr std::size_t kExtensionLength = 49;

// The record's own block, or nullopt when the reserved bytes hold none (zeros,
// foreign bytes, another record's block, another version).
std::optional<RecordExtension> ReadExtension(const MasterRecord& record);
// Writes the block for the record's current name (the name must be set
// first); the rest of the reserved bytes become zero.
void WriteExtension(MasterRecord& record, const RecordExtension& extension);
// Clears the reserved bytes: the record then carries no block.
void ClearExtension(MasterRecord& record);
// True when the reserved bytes begin with the block's tag: they were meant
// as a block, whether or not it still belongs to the record.
bool HasExtensionTag(const MasterRecord& record);

// A moment as a DOS date and time (date in the high word), and back; a
// stamp that is no valid moment gives nullopt.
std::uint32_t PackDosStamp(const DateTime& t);
std::optional<DateTime> UnpackDosStamp(std::uint32_t stamp);
