/*
 * Keeps one holder, a display text and a master record number, for each distinct content of size
 * and SHA-256. Load fills the map from the database, Add and Reassign keep it up with later
 * changes, and Holder and HolderRecord look contents up by the same key.
 */
#include "jobs/adding/content_table.h"

#include "platform/text.h"

namespace {

// The key is 36 raw bytes, four of size and 32 of hash; zero bytes among them count, as the string
// carries its length.
std::string KeyOf(std::int32_t size, const std::array<std::uint8_t, 32>& sha256) {
  std::string key(4, '\0');
  PutInt32(reinterpret_cast<std::uint8_t*>(key.data()), size);
  key.append(reinterpret_cast<const char*>(sha256.data()), sha256.size());
  return key;
}

}  // namespace

std::string ContentHolderText(const MasterRecord& record) {
  std::string path = TrimRight(record.path);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  const std::size_t slash = path.find_last_of("\\:");
  const std::string folder = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string name = TrimRight(record.name);
  return folder.empty() || folder == "None" ? name : folder + "\\" + name;
}

FileError ContentTable::Load(const Database& db) {
  holders_.clear();
  loaded_ = true;
  return ForEachHashedRecord(
      db, [&](std::int32_t n, const MasterRecord& record, const std::array<std::uint8_t, 32>& sha) {
        Add(record.size, sha, ContentHolderText(record), n);
      });
}

std::string ContentTable::Holder(std::int32_t size,
                                 const std::array<std::uint8_t, 32>& sha256) const {
  auto found = holders_.find(KeyOf(size, sha256));
  return found == holders_.end() ? "" : found->second.text;
}

std::int32_t ContentTable::HolderRecord(std::int32_t size,
                                        const std::array<std::uint8_t, 32>& sha256) const {
  auto found = holders_.find(KeyOf(size, sha256));
  return found == holders_.end() ? 0 : found->second.record;
}

void ContentTable::Add(std::int32_t size, const std::array<std::uint8_t, 32>& sha256,
                       std::string holder, std::int32_t record) {
  holders_.try_emplace(KeyOf(size, sha256), HolderOf{std::move(holder), record});
}

void ContentTable::Forget(std::int32_t record) {
  // The map is keyed by content, so this goes through all of it; 0 would drop each holder added
  // without a record number.
  std::erase_if(holders_, [record](const auto& held) { return held.second.record == record; });
}

void ContentTable::Reassign(std::int32_t size, const std::array<std::uint8_t, 32>& sha256,
                            std::string holder, std::int32_t record) {
  holders_.insert_or_assign(KeyOf(size, sha256), HolderOf{std::move(holder), record});
}
