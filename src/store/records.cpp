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

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  return TrimRight(text.substr(begin));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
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
  r.availability = static_cast<char>(b[0]);
  r.path = GetText(b + 1, 64);
  r.name = GetText(b + 65, 12);
  r.size = GetInt32(b + 77);
  std::memcpy(r.reserved.data(), b + 81, r.reserved.size());
}

void EncodeMaster(const MasterRecord& r, std::uint8_t* b) {
  b[0] = static_cast<std::uint8_t>(r.availability);
  PutText(b + 1, r.path, 64);
  PutText(b + 65, r.name, 12);
  PutInt32(b + 77, r.size);
  std::memcpy(b + 81, r.reserved.data(), r.reserved.size());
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
  r.area = GetInt16(b);
  r.name = GetText(b + 2, 12);
  r.masterRecord = GetInt32(b + 14);
}

void EncodeIndex(const IndexRecord& r, std::uint8_t* b) {
  PutInt16(b, r.area);
  PutText(b + 2, r.name, 12);
  PutInt32(b + 14, r.masterRecord);
}
