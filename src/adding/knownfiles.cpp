#include "adding/knownfiles.h"

#include <fstream>

#include "fsys/fsys.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

std::string PrefixOf(std::string_view name12) {
  return PadRight(name12, 12).substr(0, 4);
}

void Count(std::unordered_map<std::string, int>& names, const std::string& name, int delta) {
  int& n = names[name];
  n += delta;
  if (n <= 0) names.erase(name);
}

}  // namespace

IndexTable LoadIndexTable(State& s) {
  IndexTable table;
  table.present = FileExists(s.dos, kIndexFileName) == 0;
  if (!table.present || s.indexCount <= 0) return table;
  const std::size_t length = static_cast<std::size_t>(s.indexCount) * kIndexLength;
  // Bytes past the end of a short file read as zeros, as a record read does.
  std::string bytes(length, '\0');
  std::ifstream in(HostPathOf(s.dos, kIndexFileName), std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  table.exactNames.reserve(static_cast<std::size_t>(s.indexCount));
  table.trimmedNames.reserve(static_cast<std::size_t>(s.indexCount));
  IndexRecord record;
  for (std::int32_t k = 1; k <= s.indexCount; ++k) {
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(bytes.data()) + (k - 1) * kIndexLength,
                record);
    Count(table.exactNames, record.name, 1);
    Count(table.trimmedNames, TrimRight(record.name), 1);
    table.byPrefix[PrefixOf(record.name)].push_back(k);
  }
  return table;
}

bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12) {
  std::string name = PadRight(name12, 12);
  if (name == "FILES.BBS   " || name == "FILES.BAK   ") return true;
  return table.present && table.exactNames.contains(name);
}

bool IsKnownListedName(const IndexTable& table, std::string_view name) {
  return table.present && table.trimmedNames.contains(TrimRight(name));
}

const std::vector<std::int32_t>& RecordsWithPrefix(const IndexTable& table,
                                                   std::string_view name12) {
  static const std::vector<std::int32_t> none;
  auto it = table.byPrefix.find(PrefixOf(name12));
  return it == table.byPrefix.end() ? none : it->second;
}

void RenameIndexName(IndexTable& table, const std::string& oldName12,
                     const std::string& newName12) {
  Count(table.exactNames, oldName12, -1);
  Count(table.trimmedNames, TrimRight(oldName12), -1);
  Count(table.exactNames, newName12, 1);
  Count(table.trimmedNames, TrimRight(newName12), 1);
  // Old and new names share their first four characters, so byPrefix stands.
}
