// Archives made in memory by the tests, member names exactly as given.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <utility>
#include <vector>

namespace archive_fixture {

// A ZIP archive written by libarchive, member names exactly as given; with a
// passphrase its members are encrypted.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members,
                           const std::string& passphrase = "") {
  std::string out(1 << 16, '\0');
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

// An LHA level-0 archive with stored (-lh0-) members, as LHA writes it: no
// LHA packer is at hand, and the format is small enough to write here.
inline std::string MakeLzh(const std::vector<std::pair<std::string, std::string>>& members) {
  auto crc16 = [](const std::string& data) {
    unsigned crc = 0;
    for (unsigned char c : data) {
      crc ^= c;
      for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc & 0xFFFF;
  };
  auto le = [](std::string& out, unsigned v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string out;
  for (const auto& [name, data] : members) {
    std::string h = "-lh0-";
    le(h, static_cast<unsigned>(data.size()), 4);
    le(h, static_cast<unsigned>(data.size()), 4);
    le(h, ((1994 - 1980) << 25) | (3 << 21) | (5 << 16) | (9 << 11) | (7 << 5), 4);
    h += '\x20';
    h += '\0';
    h += static_cast<char>(name.size());
    h += name;
    le(h, crc16(data), 2);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    out += static_cast<char>(h.size());
    out += static_cast<char>(sum & 0xFF);
    out += h + data;
  }
  out += '\0';
  return out;
}

}  // namespace archive_fixture
