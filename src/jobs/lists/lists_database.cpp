#include "jobs/lists/lists_database.h"

#include "store/data_file.h"
#include "store/records.h"

namespace {

constexpr char kZeroRecord[kDescriptionLength] = {};

// The bytes of record n, or zeros when the file does not hold it.
const char* RecordBytes(std::string_view file, std::int32_t n, int recordLength) {
  if (n < 1) return kZeroRecord;
  std::size_t offset = static_cast<std::size_t>(n - 1) * recordLength;
  if (offset + recordLength > file.size()) return kZeroRecord;
  return file.data() + offset;
}

}  // namespace

FileError LoadListsDatabase(const Database& files, ListsDatabase& db) {
  // A file removed since the start-up cycle opened it holds no records.
  constexpr MissingFile kRemoved = MissingFile::holdsNoRecords;
  MappedBytes indexBytes;
  if (FileError e = MapRecordBlock(files.indexFile, -1, indexBytes, kRemoved)) return e;
  if (FileError e = MapRecordBlock(files.masterFile, -1, db.master, kRemoved)) return e;
  if (FileError e = MapRecordBlock(files.descriptionFile, -1, db.description, kRemoved)) return e;
  const std::string_view index = indexBytes.view();

  // A stable counting sort of the index entries by area. An entry whose
  // master record is deleted (the index keeps it until the next sort) goes
  // with the entries of no area: no list shows it and no total counts it.
  const int areas = files.areaCount;
  std::vector<std::int16_t> areaOf(static_cast<std::size_t>(files.indexCount));
  db.areaFirst.assign(static_cast<std::size_t>(areas) + 2, 0);
  // The index is read in order, the master records it points to all over
  // the file: each name is fetched some entries ahead of its turn.
  constexpr std::int32_t kAhead = 16;
  for (std::int32_t k = 1; k <= files.indexCount; ++k) {
    if (k + kAhead <= files.indexCount) {
      const auto* ahead =
          reinterpret_cast<const std::uint8_t*>(RecordBytes(index, k + kAhead, kIndexLength));
      __builtin_prefetch(RecordBytes(db.master.view(), GetInt32(ahead + 14), kMasterLength) +
                         kMasterNameOffset);
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(RecordBytes(index, k, kIndexLength));
    const char* m = RecordBytes(db.master.view(), GetInt32(p + 14), kMasterLength);
    std::int16_t area =
        IsDeletedName(std::string_view(m + kMasterNameOffset, kNameLength)) ? 0 : GetInt16(p);
    areaOf[k - 1] = area;
    if (area >= 1 && area <= areas) ++db.areaFirst[area + 1];
  }
  for (int a = 1; a <= areas; ++a) db.areaFirst[a + 1] += db.areaFirst[a];
  db.masterOfEntry.assign(static_cast<std::size_t>(db.areaFirst[areas + 1]), 0);
  std::vector<std::int32_t> next(db.areaFirst.begin(), db.areaFirst.end());
  for (std::int32_t k = 1; k <= files.indexCount; ++k) {
    std::int16_t area = areaOf[k - 1];
    if (area < 1 || area > areas) continue;
    const auto* p = reinterpret_cast<const std::uint8_t*>(RecordBytes(index, k, kIndexLength));
    db.masterOfEntry[next[area]++] = GetInt32(p + 14);
  }
  return {};
}

std::span<const std::int32_t> FilesOfArea(const ListsDatabase& db, int area) {
  if (area < 1 || area + 1 >= static_cast<int>(db.areaFirst.size())) return {};
  return std::span<const std::int32_t>(db.masterOfEntry)
      .subspan(db.areaFirst[area], db.areaFirst[area + 1] - db.areaFirst[area]);
}

ListedFile MasterFileAt(const ListsDatabase& db, std::int32_t n) {
  const char* m = RecordBytes(db.master.view(), n, kMasterLength);
  ListedFile f;
  f.availability = m[0];
  f.name = std::string_view(m + kMasterNameOffset, kNameLength);
  f.size = GetInt32(reinterpret_cast<const std::uint8_t*>(m + kMasterSizeOffset));
  return f;
}

ListedFile FileAt(const ListsDatabase& db, std::int32_t n) {
  ListedFile f = MasterFileAt(db, n);
  f.description = std::string_view(RecordBytes(db.description.view(), n, kDescriptionLength),
                                   kDescriptionTextLength);
  for (int k = 1; k <= kDescriptionLines; ++k)
    if (!IsBlankLine(DescriptionLine(f.description, k)))
      f.linesInUse |= static_cast<std::uint16_t>(1u << (k - 1));
  return f;
}

std::string_view MasterPathAt(const ListsDatabase& db, std::int32_t n) {
  return std::string_view(RecordBytes(db.master.view(), n, kMasterLength) + kMasterPathOffset,
                          kPathLength);
}

void PrefetchFile(const ListsDatabase& db, std::int32_t n, bool description) {
  if (n < 1) return;
  const std::size_t k = static_cast<std::size_t>(n - 1);
  if ((k + 1) * kMasterLength <= db.master.size()) {
    // The lists read the record's first bytes up to the size (two cache
    // lines at most).
    const char* m = db.master.data() + k * kMasterLength;
    __builtin_prefetch(m);
    __builtin_prefetch(m + kMasterSizeOffset + 3);
  }
  if (description && (k + 1) * kDescriptionLength <= db.description.size()) {
    const char* d = db.description.data() + k * kDescriptionLength;
    for (int line = 0; line < kDescriptionLength; line += 64) __builtin_prefetch(d + line);
  }
}
