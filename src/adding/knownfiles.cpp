/*
 * Holds the index names in memory so that a pass can test files without reading records one by
 * one. PassIndexTable picks between extending the previous table and loading a new one, and
 * ExtendIndexTable fills the three maps from the raw records. The lookups then read those maps,
 * and RenameIndexName adjusts them after a rename.
 */
#include "adding/knownfiles.h"

#include <fstream>

#include "fsys/fsys.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

std::string PrefixOf(std::string_view name12) {
  // Padding comes first so that short names give four characters too: "A.C" becomes "A.C ".
  return PadRight(name12, 12).substr(0, 4);
}

void Count(std::unordered_map<std::string, int>& names, const std::string& name, int delta) {
  int& n = names[name];
  n += delta;
  // Several records may share a name, so going from 2 to 1 keeps it known. At 0 the entry must go,
  // since the lookups test only whether the key exists.
  if (n <= 0) names.erase(name);
}

}  // namespace

// Adds records count+1 to indexCount, read in one piece.
void ExtendIndexTable(State& s, IndexTable& table) {
  if (!table.present || s.indexCount <= table.count) return;
  const std::int32_t first = table.count + 1;
  const std::size_t records = static_cast<std::size_t>(s.indexCount - table.count);
  // Bytes past the end of a short file read as zeros, as a record read does.
  std::string bytes(records * kIndexLength, '\0');
  std::ifstream in(HostPathOf(s.dos, kIndexFileName), std::ios::binary);
  // With 10 records loaded and 12 in the index, first is 11 and the read skips 10 record lengths
  // to fetch 2 records.
  in.seekg(static_cast<std::streamoff>(first - 1) * kIndexLength);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  table.exactNames.reserve(static_cast<std::size_t>(s.indexCount));
  table.trimmedNames.reserve(static_cast<std::size_t>(s.indexCount));
  IndexRecord record;
  for (std::size_t i = 0; i < records; ++i) {
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * kIndexLength, record);
    Count(table.exactNames, record.name, 1);
    Count(table.trimmedNames, TrimRight(record.name), 1);
    table.byPrefix[PrefixOf(record.name)].push_back(first + static_cast<std::int32_t>(i));
  }
  table.count = s.indexCount;
}

IndexTable LoadIndexTable(State& s) {
  IndexTable table;
  table.present = FileExists(s.dos, kIndexFileName) == 0;
  ExtendIndexTable(s, table);
  return table;
}

IndexTable& PassIndexTable(State& s) {
  IndexTable& table = s.adding.indexTable;
  // A table with more records than the index now has would hold stale names, so it is loaded
  // again.
  if (s.adding.keepIndexTable && table.present && table.count <= s.indexCount)
    ExtendIndexTable(s, table);
  else
    table = LoadIndexTable(s);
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
  // The reference points into the table, so it should not be kept across a reload.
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
