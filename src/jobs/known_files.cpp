#include "jobs/known_files.h"

#include <algorithm>
#include <climits>

#include "platform/text.h"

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

FileError ExtendIndexTable(const Database& db, IndexTable& table) {
  if (!table.present || db.indexCount <= table.count) return {};
  const std::int32_t first = table.count + 1;
  const std::size_t records = static_cast<std::size_t>(db.indexCount - table.count);
  // Bytes past the end of a short file read as zeros, as a record read does.
  std::string bytes;
  if (int err = db.indexFile.ReadRecords(first, static_cast<std::int64_t>(records), bytes))
    return db.indexFile.ErrorOf(err);
  const std::size_t sortedNames = table.names.size(), sortedPrefixes = table.byPrefix.size();
  table.names.reserve(sortedNames + records);
  table.byPrefix.reserve(sortedPrefixes + records);
  for (std::size_t i = 0; i < records; ++i) {
    std::string_view name(bytes.data() + i * kIndexLength + kIndexNameOffset, 12);
    table.names.push_back(NameOf(name));
    table.byPrefix.push_back(PrefixOf(name, first + static_cast<std::int32_t>(i)));
  }
  MergeAppended(table.names, sortedNames);
  MergeAppended(table.byPrefix, sortedPrefixes);
  table.count = db.indexCount;
  return {};
}

FileError LoadIndexTable(const Database& db, IndexTable& table) {
  table = IndexTable{};
  table.present = db.indexFile.PathExists();
  return ExtendIndexTable(db, table);
}

FileError RefreshIndexTable(const Database& db, IndexTable& table, bool keepTable) {
  if (keepTable && table.present && table.count <= db.indexCount)
    return ExtendIndexTable(db, table);
  return LoadIndexTable(db, table);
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
