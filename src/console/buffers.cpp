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

void ReadMaster(State& s, std::int32_t n) {
  EndOnFileError(s, ReadMaster(s.db, n, s.master));
}
void WriteMaster(State& s, std::int32_t n) {
  EndOnFileError(s, WriteMaster(s.db, n, s.master));
}
void ReadDescription(State& s, std::int32_t n) {
  EndOnFileError(s, ReadDescription(s.db, n, s.description));
}
void WriteDescription(State& s, std::int32_t n) {
  EndOnFileError(s, WriteDescription(s.db, n, s.description));
}
void ReadIndex(State& s, std::int32_t k) {
  EndOnFileError(s, ReadIndex(s.db, k, s.index));
}
void WriteIndex(State& s, std::int32_t k) {
  EndOnFileError(s, WriteIndex(s.db, k, s.index));
}
void ReadArea(State& s, int n) {
  EndOnFileError(s, ReadArea(s.db, n, s.area));
}
void WriteArea(State& s, int n) {
  EndOnFileError(s, WriteArea(s.db, n, s.area));
}

void LoadCurrentArea(State& s) {
  s.currentArea = DecodeCurrentArea(s.area);
}

bool IsMasterNumberInFile(const State& s, std::int32_t n) {
  return IsMasterNumberInFile(s.db, n);
}

std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count) {
  std::string bytes;
  EndOnFileError(s, file.ErrorOf(file.ReadRecords(1, count, bytes)));
  return bytes;
}

void TrimMasterCount(State& s) {
  EndOnFileError(s, TrimMasterCount(s.db, s.master));
}

IndexTable& PassIndexTable(State& s) {
  IndexTable& table = s.adding.indexTable;
  EndOnFileError(s, RefreshIndexTable(s.db, table, s.adding.keepIndexTable));
  return table;
}
