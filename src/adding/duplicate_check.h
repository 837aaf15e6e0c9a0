// The duplicate check: an accepted new file against the index entries that
// share its first four characters and then, in a directory pass, against
// the records of equal content, each with replace, delete or continue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/content_hash.h"
#include "platform/drives.h"

struct State;
struct IndexTable;
struct AddingRun;

// The file under review, as the review holds it.
struct ReviewedFile {
  FindEntry entry;  // name as on disk (12, blank-padded), date, time, size
  char availability = '+';
  std::string description = std::string(512, ' ');
  // The name it arrived with, when the review gave it its DOS name; "" for none.
  std::string longName;
  // Its size, CRC-32 and SHA-256, when the duplicate check read the file.
  std::optional<ContentHash> content;
};

enum class DuplicateOutcome { none, replaced, deleted };

// Runs inside the review screen (page 3). May rewrite one master, index and
// description record, queue one deletion and move one file. The content
// hash the check read is kept in the file; with none the caller appends it
// to the new-file list.
DuplicateOutcome CheckDuplicates(State& s, AddingRun& run, IndexTable& table, ReviewedFile& file);
