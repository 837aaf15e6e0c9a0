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
// (up to the first blank or tab) has its first dot exactly four places
// before the blank or tab.
bool IsFileLine(std::string_view line64);

// The name and the first description line of a file line.
struct ListedLine {
  std::string name;         // as listed
  std::string description;  // 45 characters, blank-padded
};
// A line in the program's own layout (the name padded with blanks to column
// 12, a blank in column 13) reads as the FILES.BBS writer wrote it: the name
// from columns 1-13, trailing blanks removed, the description from column
// 14. Any other layout (one blank or a tab after a short name, as other BBS
// packages write their listings) ends the name at its first blank or tab,
// and the description starts after the blanks and tabs that follow it.
ListedLine ReadFileLine(std::string_view line64);

// A listed name the program can add: a DOS 8.3 name (so at most 12
// characters), in either case. Other names are passed over and counted.
bool IsListableName(std::string_view name);

// A new file of pass 1: the number of its file line and how many
// continuation lines belong to it.
struct ListingSlot {
  std::int32_t line = 0;
  std::int32_t continuations = 0;
};

// Runs the listing source for the scan directory or the area's listPath.
void RunListingPass(State& s);
