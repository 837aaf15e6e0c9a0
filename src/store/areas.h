// FILECFG.PRO, the BBS's file areas: 266-byte records of which the program
// reads and writes the description, listing path, files path and CD-ROM
// flag; every other byte is carried through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/config_file.h"
#include "store/records.h"

inline constexpr const char* kAreaFileName = "FILECFG.PRO";
inline constexpr int kAreaLength = 266;

enum class AreaField { description = 0, listPath = 80, filesPath = 160 };
inline constexpr int kAreaCdRomOffset = 246;

struct AreaRecord {
  std::array<std::uint8_t, kAreaLength> bytes{};

  // The text of a field: the bytes before its first NUL (all 80 when there is none).
  std::string Text(AreaField field) const;
  char cdRom() const { return static_cast<char>(bytes[kAreaCdRomOffset]); }
};

// The decoded copy of an area, shared by the screens and jobs that work on one
// area at a time.
struct CurrentArea {
  std::string description = std::string(kAreaTextLength, ' ');  // 64 characters, blank-padded
  std::string listPath = std::string(kAreaTextLength, ' ');
  std::string filesPath = std::string(kAreaTextLength, ' ');
  char cdRom = '0';
};

// BbsDirectory + FILECFG.PRO as a DOS path.
std::string AreaFilePath(const Config& config);

// Every text field of the record (cut or padded to 64), and byte 246.
CurrentArea DecodeCurrentArea(const AreaRecord& record);
// The text, one NUL and blanks to the end of the 80-byte field of the record.
void StoreAreaText(AreaRecord& record, std::string_view text, AreaField field);

// True when the flag is the character "1".
inline bool IsCdRomArea(char flag) {
  return flag == '1';
}
