#include "store/areas.h"

#include <algorithm>
#include <cstring>

#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/records.h"

std::string AreaRecord::Text(AreaField field) const {
  const auto* begin = reinterpret_cast<const char*>(bytes.data()) + static_cast<int>(field);
  const char* end = std::find(begin, begin + 80, '\0');
  return std::string(begin, end);
}

std::string AreaFilePath(const State& s) {
  return AreaFilePath(s.cfg);
}

std::string AreaFilePath(const Config& config) {
  return config.BbsDirectory + kAreaFileName;
}

void OpenAreaFile(State& s) {
  int err = s.areaFile.Open(HostPathOf(s.dos, AreaFilePath(s)), AreaFilePath(s), kAreaLength);
  if (err != 0) FatalFileError(s, AreaFilePath(s), err);
  std::int64_t n = s.areaFile.RoundedCount();
  s.areaCount = static_cast<std::int16_t>(n > 32767 ? 32767 : n);
}

void CloseAreaFile(State& s) {
  s.areaFile.Close();
}

void ReadArea(State& s, int n) {
  int err = s.areaFile.Read(n, s.area.bytes.data());
  if (err != 0) FatalFileError(s, s.areaFile.name(), err);
}

void WriteArea(State& s, int n) {
  int err = s.areaFile.Write(n, s.area.bytes.data());
  if (err != 0) FatalFileError(s, s.areaFile.name(), err);
}

void LoadCurrentArea(State& s) {
  s.currentArea.description = PadRight(s.area.Text(AreaField::description), 64);
  s.currentArea.listPath = PadRight(s.area.Text(AreaField::listPath), 64);
  s.currentArea.filesPath = PadRight(s.area.Text(AreaField::filesPath), 64);
  s.currentArea.cdRom = s.area.cdRom();
}

void StoreAreaText(State& s, std::string_view text, AreaField field) {
  std::uint8_t* p = s.area.bytes.data() + static_cast<int>(field);
  std::string_view t = text.substr(0, 79);
  std::memset(p, ' ', 80);
  std::memcpy(p, t.data(), t.size());
  p[t.size()] = 0;
}
