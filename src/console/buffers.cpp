/*
 * Ties the database calls to the run's State: each read fills a shared record buffer, each write
 * stores that buffer, and any error goes to EndOnFileError. A caller changes a record by reading
 * it, altering the buffer and writing it back under the same number. A second read of the same
 * kind replaces the buffer, so unsaved alterations to it are lost.
 */
#include "console/buffers.h"

#include "console/state.h"

void OpenMasterDatabase(State& s) {
  EndOnFileError(s, OpenMasterFiles(s.db, s.dos, s.master));
}

void CloseMasterDatabase(State& s) {
  CloseMasterFiles(s.db);
}

void OpenAreaFile(State& s) {
  EndOnFileError(s, OpenAreaFile(s.db, s.dos, AreaFilePath(s.cfg)));
}

void CloseAreaFile(State& s) {
  CloseAreaFile(s.db);
}

namespace {

// The record operations of the screens: the database call on the record's
// shared buffer, with its error handed to the run's handler.
template <typename Record>
void ReadInto(State& s, FileError (*read)(const Database&, std::int32_t, Record&), std::int32_t n,
              Record& buffer) {
  EndOnFileError(s, read(s.db, n, buffer));
}
template <typename Record>
void WriteFrom(State& s, FileError (*write)(Database&, std::int32_t, const Record&), std::int32_t n,
               const Record& buffer) {
  EndOnFileError(s, write(s.db, n, buffer));
}

}  // namespace

// clang-format off
void ReadMaster(State& s, std::int32_t n) { ReadInto(s, ReadMaster, n, s.master); }
void WriteMaster(State& s, std::int32_t n) { WriteFrom(s, WriteMaster, n, s.master); }
void ReadDescription(State& s, std::int32_t n) { ReadInto(s, ReadDescription, n, s.description); }
void WriteDescription(State& s, std::int32_t n) { WriteFrom(s, WriteDescription, n, s.description); }
void ReadIndex(State& s, std::int32_t k) { ReadInto(s, ReadIndex, k, s.index); }
void WriteIndex(State& s, std::int32_t k) { WriteFrom(s, WriteIndex, k, s.index); }
void ReadArea(State& s, int n) { ReadInto(s, ReadArea, n, s.area); }
void WriteArea(State& s, int n) { WriteFrom(s, WriteArea, n, s.area); }
// clang-format on

void LoadCurrentArea(State& s) {
  // Decodes what the area buffer holds at this moment, so the wanted area must have been read into
  // it first.
  s.currentArea = DecodeCurrentArea(s.area);
}

bool IsMasterNumberInFile(const State& s, std::int32_t n) {
  return IsMasterNumberInFile(s.db, n);
}

std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count) {
  std::string bytes;
  // ErrorOf turns the outcome of the read into the error form that EndOnFileError takes.
  EndOnFileError(s, file.ErrorOf(file.ReadRecords(1, count, bytes)));
  return bytes;
}

void TrimMasterCount(State& s) {
  // The shared master buffer is lent to the scan, so callers should not count on the record it
  // held before.
  EndOnFileError(s, TrimMasterCount(s.db, s.master));
}
