// The listing source of AddFiles: new files and their descriptions read from
// an existing FILES.BBS, on-line when the file lies next to the listing,
// CD-ROM in a CD-ROM area, off-line otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct State;

inline constexpr int kListingLineWidth = 64;
inline constexpr int kListingHeaderLines = 10;
inline constexpr int kMaxContinuationLines = 10;

// The listing's lines, each cut or padded to 64 characters (CR LF or LF
// line ends; a Ctrl+Z ends the text).
std::vector<std::string> SplitListing(std::string_view text);

// A file line: its first character is none of "+!;" and its first word
// (up to the first blank) has its first dot exactly four places before the blank.
bool IsFileLine(std::string_view line64);
// The name of a file line as pass 1 reads it: the first word.
std::string ListedName(std::string_view line64);

// A new file of pass 1: the number of its file line and how many
// continuation lines belong to it.
struct ListingSlot {
  std::int32_t line = 0;
  std::int32_t continuations = 0;
};

// Runs the listing source for the scan directory or the area's listPath.
void RunListingPass(State& s);
