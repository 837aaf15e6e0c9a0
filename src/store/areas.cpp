/*
 * Converts area records between their fixed 80-byte text fields and strings. An AreaField value is
 * itself the byte offset of its field, so reading and storing share the same positions.
 */
#include "store/areas.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

std::string AreaRecord::Text(AreaField field) const {
  const auto* begin = reinterpret_cast<const char*>(bytes.data()) + static_cast<int>(field);
  const char* end = std::find(begin, begin + 80, '\0');
  return std::string(begin, end);
}

std::string AreaFilePath(const Config& config) {
  return config.BbsDirectory + kAreaFileName;
}

CurrentArea DecodeCurrentArea(const AreaRecord& record) {
  CurrentArea area;
  area.description = PadRight(record.Text(AreaField::description), kAreaTextLength);
  area.listPath = PadRight(record.Text(AreaField::listPath), kAreaTextLength);
  area.filesPath = PadRight(record.Text(AreaField::filesPath), kAreaTextLength);
  area.cdRom = record.cdRom();
  return area;
}

void StoreAreaText(AreaRecord& record, std::string_view text, AreaField field) {
  std::uint8_t* p = record.bytes.data() + static_cast<int>(field);
  // At 79 characters at most, the NUL still fits in the field: a 64-character text puts it at byte
  // 64, with blanks from 65 to 79.
  std::string_view t = text.substr(0, 79);
  std::memset(p, ' ', 80);
  std::memcpy(p, t.data(), t.size());
  p[t.size()] = 0;
}
