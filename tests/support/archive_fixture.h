// Archives made in memory by the tests, member names exactly as given.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace archive_fixture {

// A ZIP archive written by libarchive, member names exactly as given; with a
// passphrase its members are encrypted.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members,
                           const std::string& passphrase = "") {
  std::size_t room = 1 << 16;  // headers of a few hundred bytes per member, and the data
  for (const auto& member : members) room += 256 + 2 * member.first.size() + member.second.size();
  std::string out(room, '\0');
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (!passphrase.empty()) {
    archive_write_set_options(a, "zip:encryption=zipcrypt");
    archive_write_set_passphrase(a, passphrase.c_str());
  }
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (const auto& [name, data] : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

// Little-endian fields, as both ZIP and LZH headers hold them.
inline void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void SetLe(std::string& out, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline std::uint32_t GetLe(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

// The CRC-16 of LZH headers and data.
inline unsigned Crc16(const std::string& data) {
  unsigned crc = 0;
  for (unsigned char c : data) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc & 0xFFFF;
}

// The CRC-32 of ZIP and ARJ.
inline std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// One member of an LZH archive written byte by byte, so that the header
// kinds of other systems' archivers can be built: the level, the OS byte of
// level 1 and 2, the attribute byte (Amiga LhA keeps protection bits there,
// not the MS-DOS 0x20), extended headers (type, data) and the method with
// the packed bytes (stored, -lh0-, unless given).
struct LzhMember {
  std::string name;
  std::string data;
  int level = 0;
  char os = 'M';
  unsigned char attribute = 0x20;
  std::vector<std::pair<unsigned char, std::string>> extended = {};
  std::int64_t claimedLength = -1;  // the original length the header states; -1: the real one
  std::string method = "-lh0-";
  std::string packed = "";  // the packed bytes of another method
};

// The -lz5- packing of LArc with literals only: a flag byte of eight set
// bits before each eight bytes.
inline std::string Lz5Literals(const std::string& data) {
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += 8) out += '\xff' + data.substr(at, 8);
  return out;
}

// The size of the first extended header, then each one followed by the size
// of the next (0 after the last).
inline std::string LzhExtendedChain(const std::vector<std::pair<unsigned char, std::string>>& ext) {
  auto sizeOf = [&](std::size_t i) {
    return i < ext.size() ? static_cast<std::uint32_t>(ext[i].second.size() + 3) : 0u;
  };
  std::string out;
  PutLe(out, sizeOf(0), 2);
  for (std::size_t i = 0; i < ext.size(); ++i) {
    out += static_cast<char>(ext[i].first);
    out += ext[i].second;
    PutLe(out, sizeOf(i + 1), 2);
  }
  return out;
}

// A level-0 or level-1 header: its size and checksum byte, then the rest.
inline std::string LzhSummedHeader(const std::string& rest) {
  unsigned sum = 0;
  for (unsigned char c : rest) sum += c;
  return std::string(1, static_cast<char>(rest.size())) + static_cast<char>(sum & 0xFF) + rest;
}

inline std::string LzhHeader(const LzhMember& m) {
  const auto length = static_cast<std::uint32_t>(
      m.claimedLength < 0 ? static_cast<std::int64_t>(m.data.size()) : m.claimedLength);
  const std::string chain = LzhExtendedChain(m.extended);
  const std::size_t extBytes = chain.size() - 2;  // the headers after the first size field
  const std::string& body = m.method == "-lh0-" ? m.data : m.packed;
  std::string h = m.method;
  PutLe(h, static_cast<std::uint32_t>(body.size() + (m.level == 1 ? extBytes : 0)), 4);
  PutLe(h, length, 4);
  PutLe(h, m.level == 2 ? 0x2F3A9C80u : ((1994u - 1980) << 25) | (3 << 21) | (5 << 16), 4);
  h += static_cast<char>(m.attribute);
  h += static_cast<char>(m.level);
  if (m.level == 2) {
    PutLe(h, Crc16(m.data), 2);
    h += m.os;
    h += chain;
    // OS-9/68K LHA writes level-2 headers two bytes longer than they say.
    const std::size_t quirk = m.os == 'K' ? 2 : 0;
    std::string whole;
    PutLe(whole, static_cast<std::uint32_t>(h.size() + 2 - quirk), 2);
    whole += h;
    // A header CRC (extended header 0) covers the whole header, itself as 0.
    for (std::size_t at = 24, size; (size = GetLe(whole, at, 2)) != 0; at += size)
      if (whole[at + 2] == '\0') SetLe(whole, at + 3, Crc16(whole), 2);
    return whole + body;
  }
  h += static_cast<char>(m.name.size());
  h += m.name;
  PutLe(h, Crc16(m.data), 2);
  if (m.level == 0) return LzhSummedHeader(h) + body;
  h += m.os;
  return LzhSummedHeader(h + chain.substr(0, 2)) + chain.substr(2) + body;
}

// An LZH archive of the given members, ended by a zero byte.
inline std::string MakeLzhArchive(const std::vector<LzhMember>& members) {
  std::string out;
  for (const LzhMember& m : members) out += LzhHeader(m);
  return out + '\0';
}

// An LHA level-0 archive with stored (-lh0-) members, as LHA writes it.
inline std::string MakeLzh(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<LzhMember> all;
  for (const auto& [name, data] : members) all.push_back(LzhMember{name, data});
  return MakeLzhArchive(all);
}

}  // namespace archive_fixture
