// The master database: CORVDATA.BBS, DESCFILE.BBS and CORVDATA.IDX, opened by
// the start-up cycle for its whole length, with one shared buffer per record
// type (State::master, State::description, State::index).
//
// The reads and writes have no failure result: a file that cannot be read or
// written shows an error window naming it and the reason, and the program
// ends without touching anything else.
#pragma once

#include <cstdint>
#include <string>

struct State;
class RecordFile;

inline constexpr const char* kMasterFileName = "CORVDATA.BBS";
inline constexpr const char* kDescriptionFileName = "DESCFILE.BBS";
inline constexpr const char* kIndexFileName = "CORVDATA.IDX";

// Opens the three files in the current directory (creating missing ones) and
// sets masterCount and indexCount; masterCount is trimmed of the deleted
// records at the end of the file, reading from the end only.
void OpenMasterDatabase(State& s);
void CloseMasterDatabase(State& s);

void ReadMaster(State& s, std::int32_t n);
void WriteMaster(State& s, std::int32_t n);
void ReadDescription(State& s, std::int32_t n);
void WriteDescription(State& s, std::int32_t n);
void ReadIndex(State& s, std::int32_t k);
void WriteIndex(State& s, std::int32_t k);

// The bytes of records 1..count of an open data file in one read; bytes past
// the end of the file read as zeros. A failed read ends the program with the
// data file error window.
std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count);

// True when MasterRecord n lies in CORVDATA.BBS or just past its end, the
// only numbers the program writes. A damaged index entry may name any
// number: writing its record there would leave the master and description
// files gigabytes long, so such an entry names no record to write.
bool IsMasterNumberInFile(const State& s, std::int32_t n);

// Scans master records from masterCount down and stops at the first one in
// use; its number becomes masterCount (0 when all are deleted).
void TrimMasterCount(State& s);
