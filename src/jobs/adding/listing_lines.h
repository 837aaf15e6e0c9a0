// Reading a FILES.BBS listing: the program's own layout (ten header lines
// beginning with ";", names in 12 columns, a blank, the description) and the
// layouts other BBS packages write (size, date and download-counter columns
// after the name, continuation lines indented or marked with "|", "+" or
// ":", area titles and footers between the files).
//
// A listing is read as a stream, one line at a time, each line cut to 64
// characters: its size never changes the memory a pass takes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/progress.h"
#include "platform/drives.h"

inline constexpr int kListingLineWidth = 64;
inline constexpr int kListingHeaderLines = 10;
inline constexpr int kMaxContinuationLines = 10;

// The layout of a whole listing, told by its first ten lines.
enum class ListingLayout { own, other };

// The own layout when the first ten lines are all there and all begin with
// ";" (lines64: the listing's first lines, at most ten looked at).
ListingLayout LayoutOfListing(const std::vector<std::string>& lines64);

// A file line: its first character is none of "+!;", blank or tab, and its
// first word is a file name: a DOS name (IsListableName), or a word with a
// dot and one to three characters after its last dot (a name the reader
// passes over and reports). In another package's layout a DOS name without
// a dot must be followed by a tab, two blanks or a size, date or counter
// column, so that a title ("GAMES AREA") or a footer ("84 files. 2475196
// bytes.") is no file line.
bool IsFileLine(std::string_view line64, ListingLayout layout);

// The name and the first description line of a file line.
struct ListedLine {
  std::string name;         // as listed
  std::string description;  // 45 characters, blank-padded
};

// In the own layout a line with the name padded with blanks to column 12 and
// a blank in column 13 reads from the fixed columns (the description from
// column 14); any other line ends the name at its first blank or tab, and
// the description starts after the blanks and tabs that follow it. In
// another package's layout the size, date (with a new-file mark "*" or "+")
// and download-counter columns after the name are passed over too.
ListedLine ReadFileLine(std::string_view line64, ListingLayout layout);

// A listed name the program can add: a DOS file name (IsValid83Name), in
// either case.
bool IsListableName(std::string_view name);

// True when a line that is no file line continues the file line above it:
// in the own layout every such line does (after the header lines); in
// another layout a line that begins with a blank or a tab and holds text, or
// a line beginning with "+", "!" or ";".
bool ContinuesFile(std::string_view line64, ListingLayout layout);

// The description line (45 characters) a continuation line gives: "+" in
// front unless it has one. In another layout the leading blanks and a
// leading "|", "+" or ":" marker with the blanks after it are removed first.
std::string ContinuationText(std::string_view line64, ListingLayout layout);

// What a pass passes over and tells the sysop about.
enum class ListingNoticeKind {
  notDosName,  // a file line whose name is no DOS file name
  unplaced,    // a line with text that belongs to no file and is no header
};
struct ListingNotice {
  ListingNoticeKind kind = ListingNoticeKind::unplaced;
  std::int32_t line = 0;
  std::string text;  // the name, or the line without trailing blanks
};

// The notices a pass keeps with their texts; the rest are only counted, so
// that a listing of millions of stray lines stays within bounded memory.
inline constexpr std::size_t kMaxListingNoticesKept = 1000;

// A listed file: its file line and the continuation lines that follow it.
struct ListingEntry {
  std::int32_t line = 0;  // the number of its file line
  ListedLine first;
  std::vector<std::string> continuations;  // at most ten, 45 characters each
  std::int32_t continuationCount = 0;      // all of them, the passed over ones too
};

// One pass over a listing, a listed file at a time. Only listed files with
// a DOS name are given out; the names that are no DOS names and the lines
// that belong to no file are counted and (the first kMaxListingNoticesKept)
// kept as notices.
class ListingReader {
 public:
  ListingReader();
  ~ListingReader();
  ListingReader(const ListingReader&) = delete;
  ListingReader& operator=(const ListingReader&) = delete;

  // Opens the listing (a DOS path) for a pass: errno value or 0. A listing
  // that cannot be read has no lines.
  int Open(const DosSystem& dos, const std::string& listing);

  // The next listed file with its continuation lines; false at the end.
  // Progress: Advance(0, h) as line h is taken up, then Advance(1, h) when it
  // is a file line.
  bool Next(ListingEntry& entry, Progress& progress);

  ListingLayout layout() const { return layout_; }
  const std::vector<ListingNotice>& notices() const { return notices_; }
  std::int64_t notDosNames() const { return notDosNames_; }
  std::int64_t unplacedLines() const { return unplacedLines_; }

 private:
  bool Take(std::string& line64, Progress& progress);
  void Notice(ListingNoticeKind kind, std::int32_t line, std::string text);

  struct Source;
  std::unique_ptr<Source> source_;
  ListingLayout layout_ = ListingLayout::other;
  std::vector<std::string> ahead_;  // lines read but not taken (the first ten)
  std::size_t aheadPos_ = 0;
  std::string pending_;  // a line taken and not yet used (the next file line)
  bool hasPending_ = false;
  std::int32_t linesRead_ = 0;
  std::vector<ListingNotice> notices_;
  std::int64_t notDosNames_ = 0;
  std::int64_t unplacedLines_ = 0;
};

// The number of lines of a listing, read through once. Progress: one step
// per line (the figure: lines so far).
std::int32_t CountListingLines(const DosSystem& dos, const std::string& listing,
                               Progress& progress = NoProgress());
