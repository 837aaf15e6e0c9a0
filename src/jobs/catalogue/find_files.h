// The catalogue search of `corvantile find`: the files whose name or
// description holds every one of a few words, case-insensitively.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/lists/catalogue_entries.h"

struct FindQuery {
  // CP437 words; a file matches when each occurs in its name or in its
  // description (lines joined by a blank), letters compared case-insensitively.
  std::vector<std::string> words;
  int area = 0;  // only this area (0: every area)
};

struct FindOutcome {
  FileError error;
  std::int64_t examined = 0;
  std::int64_t matches = 0;
};

// Calls found for each matching file, in index order within areas 1 to
// areaCount. Without dates: a search reads only the data files.
FindOutcome FindFiles(const Database& db, DosSystem& dos, const FindQuery& query,
                      const std::function<void(const CatalogueEntry&)>& found, Progress& progress);

// True when every word occurs in the text (both compared with ASCII letters
// folded to upper case); the words must be folded already.
bool HoldsEveryWord(std::string_view text, const std::vector<std::string>& foldedWords);
// The text with ASCII letters in upper case.
std::string FoldCase(std::string_view text);
