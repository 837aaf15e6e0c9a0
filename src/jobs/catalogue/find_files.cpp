/*
 * Searches the catalogue by plain substring tests on case-folded text. FindFiles folds the query's
 * words once; then, for each entry of the walk, SearchText builds one folded string in a shared
 * buffer and HoldsEveryWord looks for the words in it. The words are folded through kFold and the
 * entries by arithmetic in SearchText, so a change to one needs the same change to the other.
 */
#include "jobs/catalogue/find_files.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "store/records.h"

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

// The name, a blank, and the description's lines each followed by a blank
// (a line's last word never runs into the next line's first), folded.
std::string_view SearchText(const CatalogueEntry& entry, std::string& buffer) {
  buffer.clear();
  auto append = [&buffer](std::string_view text) {
    const std::size_t at = buffer.size();
    buffer.resize(at + text.size() + 1);
    char* out = buffer.data() + at;
    // kFold without the table: the compiler turns this loop into vector code.
    for (char c : text) {
      // For 'q', 113 - 97 = 16 is below 26, so 32 comes off and gives 'Q'; for 'A', 65 - 97 wraps
      // to 224 and the letter stays.
      const auto u = static_cast<unsigned char>(c);
      *out++ = static_cast<char>(u - (static_cast<unsigned char>(u - 'a') < 26 ? 'a' - 'A' : 0));
    }
    *out = ' ';
  };
  append(entry.name);
  for (int k = 1; k <= kDescriptionLines; ++k) append(EntryLine(entry, k));
  // A view of the caller's buffer, good only until the next call refills it.
  return buffer;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  return folded;
}

bool HoldsEveryWord(std::string_view text, const std::vector<std::string>& foldedWords) {
  // With no words all_of is true, so a query without words matches every entry examined.
  return std::all_of(foldedWords.begin(), foldedWords.end(), [text](const std::string& word) {
    return ::memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
  });
}

FindOutcome FindFiles(const Database& db, DosSystem& dos, const FindQuery& query,
                      const std::function<void(const CatalogueEntry&)>& found, Progress& progress) {
  FindOutcome outcome;
  std::vector<std::string> words;
  for (const std::string& word : query.words)
    if (!word.empty()) words.push_back(FoldCase(word));
  CatalogueWalk walk;
  walk.onlyArea = query.area;
  std::string buffer;
  buffer.reserve(kMasterLength + kDescriptionLength);
  outcome.error = ForEachCatalogueEntry(
      db, dos, walk,
      [&](const CatalogueEntry& entry) {
        ++outcome.examined;
        if (!HoldsEveryWord(SearchText(entry, buffer), words)) return;
        ++outcome.matches;
        found(entry);
      },
      progress);
  return outcome;
}
