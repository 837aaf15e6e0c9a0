// The words of a command line as the tests give them to the program.
#pragma once

#include <string>
#include <vector>

// The tests make their uploads just before the command: a command that
// passes over young files (add, import, copy, move, nightly) gets
// "--min-age 0" unless its words name --min-age.
inline std::vector<std::string> WithEveryFileOldEnough(std::vector<std::string> words) {
  bool named = false, takesUploads = false;
  for (const std::string& w : words) {
    named = named || w.starts_with("--min-age");
    takesUploads =
        takesUploads || w == "add" || w == "import" || w == "copy" || w == "move" || w == "nightly";
  }
  if (takesUploads && !named) words.insert(words.end(), {"--min-age", "0"});
  return words;
}
