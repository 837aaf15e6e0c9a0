// Whole-file reads and the index rewrite for the maintenance jobs, which
// work on the data files in memory and write them back once.
#pragma once

#include <cstdint>
#include <string>

struct State;

// The first count records of a data file of the current directory as one
// block of count x recordLength bytes; bytes past the end of the file are
// zero, as a record read would give them. When tail is given it receives
// the bytes of the file beyond the block. A failed read ends the program
// with the file error window.
std::string ReadRecordBlock(State& s, const char* fileName, int recordLength, std::int32_t count,
                            std::string* tail = nullptr);

// Replaces CORVDATA.IDX by the bytes through a temporary file and a rename,
// so an interruption leaves the old index whole, then reopens it for the
// rest of the cycle. A failure ends the program with the file error window,
// the old index untouched.
void ReplaceIndexFile(State& s, const std::string& bytes);
