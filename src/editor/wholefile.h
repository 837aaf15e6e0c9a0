// Reading the first records of an open data file in one go, for the passes
// that visit every record (search, global path change).
#pragma once

#include <cstdint>
#include <string>

struct State;
class RecordFile;

// The bytes of records 1..count of the file (opened in the current
// directory), count x record length of them; bytes past the end of the
// file read as zeros, as a record read does. A failed read ends the program
// with the data file error window.
std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count);
