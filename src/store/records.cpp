/*
 * Turns master, description and index records into fixed byte layouts and back, and keeps a block
 * of extra facts inside a master record's reserved bytes. The decoders and encoders share the
 * field offsets and the little-endian helpers, so a layout change has to reach both sides.
 * Decoding a master record copies the reserved bytes raw; ReadExtension interprets them on
 * request, and WriteExtension rebuilds them in the record before it is encoded. The block is tied
 * to the record's name, so the name has to be final before the block is written.
 */
#include "store/records.h"

#include <cstring>

// Shifting is done on the unsigned value, so negative numbers keep their two's complement bytes:
// -2 becomes 0xFFFE and is stored as FE FF.
void PutInt16(std::uint8_t* p, std::int16_t v) {
  auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

void PutInt32(std::uint8_t* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

std::int16_t GetInt16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::int32_t GetInt32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  // Each byte is widened to 32 unsigned bits first; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::string_view DescriptionLine(std::string_view description, int k) {
  return description.substr(static_cast<std::size_t>(k - 1) * kDescriptionLineWidth,
                            kDescriptionLineWidth);
}

bool IsBlankLine(std::string_view line) {
  static const std::string kBlank(kDescriptionLineWidth, ' ');
  // A line of another length, such as a trimmed or empty one, is searched instead, and an empty
  // one counts as blank. NUL bytes are not blanks.
  if (line.size() == kBlank.size()) return line == kBlank;
  return line.find_first_not_of(' ') == std::string_view::npos;
}

std::string DeletedName() {
  return std::string(1, static_cast<char>(kDeletedMark)) + std::string(11, ' ');
}

namespace {

void PutText(std::uint8_t* p, const std::string& text, std::size_t width) {
  std::string padded = PadRight(text, width);
  std::memcpy(p, padded.data(), width);
}

// Keeps padding and NUL bytes, so the result is exactly `width` long and callers trim it
// themselves.
std::string GetText(const std::uint8_t* p, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(p), width);
}

}  // namespace

void DescriptionRecord::SetLine(int k, std::string_view line) {
  text.replace((k - 1) * kDescriptionLineWidth, kDescriptionLineWidth,
               PadRight(line, kDescriptionLineWidth));
}

void DecodeMaster(const std::uint8_t* b, MasterRecord& r) {
  r.availability = static_cast<char>(b[kMasterAvailabilityOffset]);
  r.path = GetText(b + kMasterPathOffset, kPathLength);
  r.name = GetText(b + kMasterNameOffset, kNameLength);
  r.size = GetInt32(b + kMasterSizeOffset);
  std::memcpy(r.reserved.data(), b + kMasterReservedOffset, r.reserved.size());
}

// The buffer must hold kMasterLength bytes: 1 + 64 + 12 + 4 + 53 = 134.
void EncodeMaster(const MasterRecord& r, std::uint8_t* b) {
  b[kMasterAvailabilityOffset] = static_cast<std::uint8_t>(r.availability);
  PutText(b + kMasterPathOffset, r.path, kPathLength);
  PutText(b + kMasterNameOffset, r.name, kNameLength);
  PutInt32(b + kMasterSizeOffset, r.size);
  std::memcpy(b + kMasterReservedOffset, r.reserved.data(), r.reserved.size());
}

void DecodeDescription(const std::uint8_t* b, DescriptionRecord& r) {
  r.text = GetText(b, kDescriptionTextLength);
  std::memcpy(r.reserved.data(), b + kDescriptionTextLength, r.reserved.size());
}

void EncodeDescription(const DescriptionRecord& r, std::uint8_t* b) {
  PutText(b, r.text, kDescriptionTextLength);
  std::memcpy(b + kDescriptionTextLength, r.reserved.data(), r.reserved.size());
}

void DecodeIndex(const std::uint8_t* b, IndexRecord& r) {
  r.area = GetInt16(b + kIndexAreaOffset);
  r.name = GetText(b + kIndexNameOffset, kNameLength);
  r.masterRecord = GetInt32(b + kIndexMasterOffset);
}

void EncodeIndex(const IndexRecord& r, std::uint8_t* b) {
  PutInt16(b + kIndexAreaOffset, r.area);
  PutText(b + kIndexNameOffset, r.name, kNameLength);
  PutInt32(b + kIndexMasterOffset, r.masterRecord);
}

// --- the extension block ---

namespace {

constexpr std::uint8_t kTag0 = 'C';
constexpr std::uint8_t kTag1 = 'X';
constexpr std::uint8_t kVersion = 1;
// kKnownFlags is the union of the other bits; a new flag left out of it would make ReadExtension
// reject each block that carries it.
enum : std::uint8_t {
  kHasAdded = 1,
  kHasCrc = 2,
  kHasSha = 4,
  kHasLongName = 8,
  kKnownFlags = 15,
};
// Places within the block.
constexpr std::size_t kFlagsAt = 3;
constexpr std::size_t kAddedAt = 4;
constexpr std::size_t kCrcAt = 8;
constexpr std::size_t kShaAt = 12;
constexpr std::size_t kLongNameAt = 44;
constexpr std::size_t kCheckAt = 48;

void PutUint32(std::uint8_t* p, std::uint32_t v) {
  PutInt32(p, static_cast<std::int32_t>(v));
}
std::uint32_t GetUint32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetInt32(p));
}

// The check byte: FNV-1a over the block before it and the 12 name bytes,
// folded to one byte. Any change of the name changes it with near certainty.
std::uint8_t CheckByte(const std::uint8_t* block, std::string_view name) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](std::uint8_t c) { h = (h ^ c) * 16777619u; };
  for (std::size_t i = 0; i < kCheckAt; ++i) mix(block[i]);
  // Padding first gives a short name and its blank-padded form, as decoded from the file, the same
  // check byte.
  const std::string padded = PadRight(name, 12);
  for (std::size_t i = 0; i < 12; ++i) mix(static_cast<std::uint8_t>(padded[i]));
  return static_cast<std::uint8_t>(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
}

}  // namespace

// Seconds are halved to fit five bits, so an odd second is lost: 2024-03-05 14:30:07 packs to
// 0x586573C3 and unpacks as 14:30:06. Seven bits hold the year, from 1980 to 2107.
std::uint32_t PackDosStamp(const DateTime& t) {
  const auto date = static_cast<std::uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
  const auto time = static_cast<std::uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
  return (date << 16) | (time & 0xFFFF);
}

std::optional<DateTime> UnpackDosStamp(std::uint32_t stamp) {
  DateTime t;
  const std::uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
  t.year = 1980 + static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 15);
  t.day = static_cast<int>(date & 31);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>((time >> 5) & 63);
  t.second = static_cast<int>(time & 31) * 2;
  // The bit fields can hold more than a clock shows, such as month 15 or second 62. A zero stamp
  // fails here because its month is 0.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

bool HasExtensionTag(const MasterRecord& record) {
  return record.reserved[0] == kTag0 && record.reserved[1] == kTag1;
}

std::optional<RecordExtension> ReadExtension(const MasterRecord& record) {
  const std::uint8_t* b = record.reserved.data();
  if (!HasExtensionTag(record) || b[2] != kVersion) return std::nullopt;
  const std::uint8_t flags = b[kFlagsAt];
  // An unknown flag rejects the whole block, since its facts could not be carried over when the
  // block is rewritten.
  if ((flags & ~kKnownFlags) != 0 || b[kCheckAt] != CheckByte(b, record.name)) return std::nullopt;
  RecordExtension e;
  if (flags & kHasAdded) {
    e.added = UnpackDosStamp(GetUint32(b + kAddedAt));
    // One bad stamp voids the whole block, so a caller never gets the other facts with the date
    // silently dropped.
    if (!e.added) return std::nullopt;
  }
  if (flags & kHasCrc) e.crc32 = GetUint32(b + kCrcAt);
  if (flags & kHasSha) {
    e.sha256.emplace();
    std::memcpy(e.sha256->data(), b + kShaAt, 32);
  }
  if (flags & kHasLongName) e.longName = GetUint32(b + kLongNameAt);
  return e;
}

void WriteExtension(MasterRecord& record, const RecordExtension& e) {
  // Facts absent from `e` are erased, not kept. To change one fact, read the existing extension,
  // alter it and pass it back whole.
  record.reserved.fill(0);
  std::uint8_t* b = record.reserved.data();
  b[0] = kTag0;
  b[1] = kTag1;
  b[2] = kVersion;
  std::uint8_t flags = 0;
  if (e.added) {
    flags |= kHasAdded;
    PutUint32(b + kAddedAt, PackDosStamp(*e.added));
  }
  if (e.crc32) {
    flags |= kHasCrc;
    PutUint32(b + kCrcAt, *e.crc32);
  }
  if (e.sha256) {
    flags |= kHasSha;
    std::memcpy(b + kShaAt, e.sha256->data(), 32);
  }
  if (e.longName) {
    flags |= kHasLongName;
    PutUint32(b + kLongNameAt, *e.longName);
  }
  b[kFlagsAt] = flags;
  // Must come last: the check covers bytes 0 to 47, flags included. Changing the name or any of
  // those bytes afterwards calls for another WriteExtension.
  b[kCheckAt] = CheckByte(b, record.name);
}

void ClearExtension(MasterRecord& record) {
  record.reserved.fill(0);
}
