// The screens' access to the database through the shared record buffers of
// State (master, description, index, area). A data file that cannot be
// opened, read or written goes to EndOnFileError: the error window naming
// the file and the reason, and the end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "store/database.h"

struct State;

// Opens the three master files in the current directory (creating missing
// ones) and sets masterCount and indexCount; masterCount is trimmed of the
// deleted records at the end of the file.
void OpenMasterDatabase(State& s);
void CloseMasterDatabase(State& s);
// Opens the area file of the configuration and sets areaCount.
void OpenAreaFile(State& s);
void CloseAreaFile(State& s);

void ReadMaster(State& s, std::int32_t n);
void WriteMaster(State& s, std::int32_t n);
void ReadDescription(State& s, std::int32_t n);
void WriteDescription(State& s, std::int32_t n);
void ReadIndex(State& s, std::int32_t k);
void WriteIndex(State& s, std::int32_t k);
void ReadArea(State& s, int n);
void WriteArea(State& s, int n);
// The area buffer decoded into currentArea.
void LoadCurrentArea(State& s);

// IsMasterNumberInFile (store/database.h) for the run's database.
bool IsMasterNumberInFile(const State& s, std::int32_t n);

// The bytes of records 1..count of an open data file in one read; bytes past
// the end of the file read as zeros.
std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count);

// Scans master records from masterCount down and stops at the first one in
// use; its number becomes masterCount (0 when all are deleted).
void TrimMasterCount(State& s);
