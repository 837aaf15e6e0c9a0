#include "store/records.h"

#include <cstring>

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
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::string_view DescriptionLine(std::string_view description, int k) {
  return description.substr(static_cast<std::size_t>(k - 1) * kDescriptionLineWidth,
                            kDescriptionLineWidth);
}

bool IsBlankLine(std::string_view line) {
  static const std::string kBlank(kDescriptionLineWidth, ' ');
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
