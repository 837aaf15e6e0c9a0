#include "adding/knownfiles.h"

#include <algorithm>
#include <climits>
#include <fstream>

#include "fsys/fsys.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

IndexName NameOf(std::string_view text) {
  IndexName n;
  std::string padded = PadRight(text, 12);
  std::copy(padded.begin(), padded.end(), n.begin());
  return n;
}

PrefixEntry PrefixOf(std::string_view name12, std::int32_t record) {
  PrefixEntry e{{}, record};
  std::string padded = PadRight(name12, 4);
  std::copy(padded.begin(), padded.begin() + 4, e.prefix.begin());
  return e;
}

bool Holds(const IndexTable& table, const IndexName& name) {
  return std::binary_search(table.names.begin(), table.names.end(), name);
}

// Sorts the entries appended after the first `sorted` ones into place.
template <typename T>
void MergeAppended(std::vector<T>& v, std::size_t sorted) {
  std::sort(v.begin() + static_cast<std::ptrdiff_t>(sorted), v.end());
  std::inplace_merge(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(sorted), v.end());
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
  in.seekg(static_cast<std::streamoff>(first - 1) * kIndexLength);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::size_t sortedNames = table.names.size(), sortedPrefixes = table.byPrefix.size();
  table.names.reserve(sortedNames + records);
  table.byPrefix.reserve(sortedPrefixes + records);
  for (std::size_t i = 0; i < records; ++i) {
    // The name field of record i: bytes 2-13.
    std::string_view name(bytes.data() + i * kIndexLength + 2, 12);
    table.names.push_back(NameOf(name));
    table.byPrefix.push_back(PrefixOf(name, first + static_cast<std::int32_t>(i)));
  }
  MergeAppended(table.names, sortedNames);
  MergeAppended(table.byPrefix, sortedPrefixes);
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
  if (s.adding.keepIndexTable && table.present && table.count <= s.indexCount)
    ExtendIndexTable(s, table);
  else
    table = LoadIndexTable(s);
  return table;
}

bool IsKnownDirectoryFile(const IndexTable& table, std::string_view name12) {
  IndexName name = NameOf(name12);
  if (name == NameOf("FILES.BBS") || name == NameOf("FILES.BAK")) return true;
  return table.present && Holds(table, name);
}

bool IsKnownListedName(const IndexTable& table, std::string_view name) {
  std::string trimmed = TrimRight(name);
  return table.present && trimmed.size() <= 12 && Holds(table, NameOf(trimmed));
}

std::vector<std::int32_t> RecordsWithPrefix(const IndexTable& table, std::string_view name12) {
  const PrefixEntry low = PrefixOf(name12, INT32_MIN);
  std::vector<std::int32_t> records;
  for (auto it = std::lower_bound(table.byPrefix.begin(), table.byPrefix.end(), low);
       it != table.byPrefix.end() && it->prefix == low.prefix; ++it)
    records.push_back(it->record);
  return records;
}

void RenameIndexName(IndexTable& table, const std::string& oldName12,
                     const std::string& newName12) {
  auto old = std::lower_bound(table.names.begin(), table.names.end(), NameOf(oldName12));
  if (old != table.names.end() && *old == NameOf(oldName12)) table.names.erase(old);
  const IndexName added = NameOf(newName12);
  table.names.insert(std::lower_bound(table.names.begin(), table.names.end(), added), added);
  // Old and new names share their first four characters, so byPrefix stands.
}
