#include "copymove/nameindex.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "console/buffers.h"
#include "console/state.h"
#include "fsys/fsys.h"
#include "store/records.h"

namespace {

// The first indexCount records of the index file; bytes past the end of the
// file read as zeros, as a record read would give them.
std::string ReadIndexRecords(State& s) {
  std::ifstream in(HostPathOf(s.dos, kIndexFileName), std::ios::binary);
  if (!in) EndOnFileError(s, FileError{kIndexFileName, errno != 0 ? errno : EIO});
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) EndOnFileError(s, FileError{kIndexFileName, EIO});
  bytes.resize(static_cast<std::size_t>(s.db.indexCount) * kIndexLength, '\0');
  return bytes;
}

}  // namespace

NameIndex BuildNameIndex(State& s) {
  NameIndex index;
  if (s.db.indexCount <= 0) return index;
  const std::string bytes = ReadIndexRecords(s);
  index.masterRecordOf.reserve(static_cast<std::size_t>(s.db.indexCount));
  IndexRecord record;
  for (std::int32_t k = 0; k < s.db.indexCount; ++k) {
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(bytes.data()) + k * kIndexLength, record);
    if (IsDeletedName(record.name)) continue;
    // A damaged entry numbering no record at all is read as record 1, like 0.
    std::int32_t master = record.masterRecord < 1 ? 1 : record.masterRecord;
    index.masterRecordOf.try_emplace(TrimRight(record.name), master);
  }
  return index;
}

std::int32_t FindMasterRecord(const NameIndex& index, std::string_view name) {
  auto found = index.masterRecordOf.find(std::string(name));
  return found == index.masterRecordOf.end() ? 0 : found->second;
}
