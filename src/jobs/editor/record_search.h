// The record search: the next index position after a given one whose area
// description, path or name contains a text, or whose availability is a
// chosen character.
#pragma once

#include <cstdint>
#include <string>

#include "jobs/progress.h"
#include "store/database.h"

enum class SearchKind {
  none,          // no search made yet: nothing matches
  area,          // the description of the entry's area contains the text
  path,          // the record's path (64 characters) contains the text
  name,          // the record's name (12 characters) contains the text
  availability,  // the record's availability is the text's one character
};

struct SearchQuery {
  SearchKind kind = SearchKind::none;
  // Upper case for area, path and name (the fields are upper-cased before
  // they are compared); "+", "-" or "@" for availability.
  std::string text;
};

struct SearchOutcome {
  FileError error;
  bool found = false;
  // The matching position, or without a match the last position examined
  // (the one searched from): where a record-by-record search stops.
  std::int32_t position = 0;
};

// Examines the index positions after from (1-based), wrapping round after
// indexCount, with from itself examined last; stops at the first match. The
// index and the master file (or, for area, the area file) are read once. An
// entry whose record lies past the end of the master file reads as an empty
// record; an area number the table does not hold has no description.
// Needs indexCount >= 1.
//
// Progress: one step of stage searching per position examined, reported
// every 4096 positions and at the end.
SearchOutcome FindNextRecord(const Database& db, const SearchQuery& query, std::int32_t from,
                             Progress& progress);
