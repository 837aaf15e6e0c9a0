/*
 * Opens the three fixed-length record files together and moves single records between them and the
 * shared buffers in State. A read fills a byte buffer and decodes it into the shared record; a
 * write encodes that record and stores it under the given number. A write therefore sends whatever
 * the shared buffer holds, so changing one field means reading that record first.
 */
#include "store/masterdb.h"

#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"

namespace {

void OpenOrFail(State& s, RecordFile& file, const char* name, int length) {
  int err = file.Open(HostPathOf(s.dos, name), name, length);
  if (err != 0) FatalFileError(s, name, err);
}

std::int32_t CountOf(const RecordFile& file) {
  std::int64_t n = file.RoundedCount();
  // Record numbers are 32-bit, so a larger count stops at 2147483647 instead of being mangled by
  // the cast.
  return static_cast<std::int32_t>(n > 2147483647 ? 2147483647 : n);
}

template <typename Record, typename Decode>
void ReadInto(State& s, const RecordFile& file, std::int32_t n, Record& record, Decode decode) {
  // One size serves the three record types, since 512 is the largest of 134, 512 and 18.
  std::uint8_t buffer[kDescriptionLength];
  int err = file.Read(n, buffer);
  if (err != 0) FatalFileError(s, file.name(), err);
  decode(buffer, record);
}

template <typename Record, typename Encode>
void WriteFrom(State& s, RecordFile& file, std::int32_t n, const Record& record, Encode encode) {
  std::uint8_t buffer[kDescriptionLength];
  encode(record, buffer);
  int err = file.Write(n, buffer);
  if (err != 0) FatalFileError(s, file.name(), err);
}

}  // namespace

void OpenMasterDatabase(State& s) {
  OpenOrFail(s, s.masterFile, kMasterFileName, kMasterLength);
  OpenOrFail(s, s.descriptionFile, kDescriptionFileName, kDescriptionLength);
  OpenOrFail(s, s.indexFile, kIndexFileName, kIndexLength);
  s.masterCount = CountOf(s.masterFile);
  s.indexCount = CountOf(s.indexFile);
  // Trimming starts from masterCount, so it has to follow the count.
  TrimMasterCount(s);
}

void CloseMasterDatabase(State& s) {
  s.masterFile.Close();
  s.descriptionFile.Close();
  s.indexFile.Close();
}

void ReadMaster(State& s, std::int32_t n) {
  ReadInto(s, s.masterFile, n, s.master, DecodeMaster);
}
void WriteMaster(State& s, std::int32_t n) {
  WriteFrom(s, s.masterFile, n, s.master, EncodeMaster);
}
void ReadDescription(State& s, std::int32_t n) {
  ReadInto(s, s.descriptionFile, n, s.description, DecodeDescription);
}
void WriteDescription(State& s, std::int32_t n) {
  WriteFrom(s, s.descriptionFile, n, s.description, EncodeDescription);
}
void ReadIndex(State& s, std::int32_t k) {
  ReadInto(s, s.indexFile, k, s.index, DecodeIndex);
}
void WriteIndex(State& s, std::int32_t k) {
  WriteFrom(s, s.indexFile, k, s.index, EncodeIndex);
}

std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count) {
  std::string bytes;
  int err = file.ReadRecords(1, count, bytes);
  if (err != 0) FatalFileError(s, file.name(), err);
  return bytes;
}

bool IsMasterNumberInFile(const State& s, std::int32_t n) {
  // The extra one allows an append: with 10 records, 11 passes and 12 does not.
  return n >= 1 && n <= s.masterFile.RoundedCount() + 1;
}

void TrimMasterCount(State& s) {
  std::int32_t n = s.masterCount;
  for (; n >= 1; --n) {
    // Each probe replaces State::master. With 10 records of which 9 and 10 are deleted, three
    // reads leave masterCount at 8.
    ReadMaster(s, n);
    if (!IsDeletedName(s.master.name)) break;
  }
  s.masterCount = n;
}
