#include "jobs/adding/listing_lines.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "fsys/fsys.h"
#include "platform/text.h"
#include "store/data_file.h"
#include "store/records.h"

namespace {

constexpr std::string_view kBlanks = " \t";
// The name's columns in the program's own layout, with the blank after them.
constexpr std::size_t kOwnNameWidth = 13;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// "263315", "263,315", "21k", "1.2M", "MISSING", "<DIR>".
bool IsSizeColumn(std::string_view word) {
  if (word == "<DIR>" || EqualsIgnoreCase(word, "MISSING") || EqualsIgnoreCase(word, "OFFLINE"))
    return true;
  std::string_view number = word;
  if (!number.empty() && std::string_view("kKmMgGbB").find(number.back()) != std::string_view::npos)
    number.remove_suffix(1);
  if (number.empty() || !IsDigit(number.front()) || !IsDigit(number.back())) return false;
  const bool suffixed = number.size() < word.size();
  for (char c : number)
    if (!IsDigit(c) && c != ',' && !(suffixed && c == '.')) return false;
  return true;
}

bool IsMonthName(std::string_view s) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::string_view m : kMonths)
    if (EqualsIgnoreCase(s, m)) return true;
  return false;
}

// The parts of a date split at "-" or "/".
std::vector<std::string_view> DateParts(std::string_view word) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t sep = word.find_first_of("-/");
    parts.push_back(word.substr(0, sep));
    if (sep == std::string_view::npos) break;
    word.remove_prefix(sep + 1);
  }
  return parts;
}

// "12-09-90", "1-02-95", "12/09/90", "19-May-92", "1990-12-09", with an
// optional new-file mark "*" or "+" after it.
bool IsDateColumn(std::string_view word) {
  if (!word.empty() && (word.back() == '*' || word.back() == '+')) word.remove_suffix(1);
  const std::vector<std::string_view> p = DateParts(word);
  if (p.size() != 3) return false;
  auto sized = [](std::string_view s, std::size_t lo, std::size_t hi) {
    return AllDigits(s) && s.size() >= lo && s.size() <= hi;
  };
  if (sized(p[0], 4, 4)) return sized(p[1], 1, 2) && sized(p[2], 1, 2);
  return sized(p[0], 1, 2) && (sized(p[1], 1, 2) || IsMonthName(p[1])) && sized(p[2], 2, 4);
}

// The length of a download counter at the start of text ("[0]", "[   2]",
// "(12)"), 0 when there is none.
std::size_t CounterLength(std::string_view text) {
  if (text.empty() || (text[0] != '[' && text[0] != '(')) return 0;
  const std::size_t close = text.find(text[0] == '[' ? ']' : ')');
  if (close == std::string_view::npos) return 0;
  std::string_view inner = text.substr(1, close - 1);
  inner.remove_prefix(std::min(inner.find_first_not_of(' '), inner.size()));
  inner = inner.substr(0, inner.find_last_not_of(' ') + 1);
  return AllDigits(inner) ? close + 1 : 0;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  return std::min(text.find_first_not_of(kBlanks, at), text.size());
}

// Where the text after the columns between a name and its description
// begins: each of size, date, new-file mark and counter once, in any order.
std::size_t AfterColumns(std::string_view line, std::size_t at) {
  bool size = false, date = false, mark = false, counter = false;
  for (;;) {
    at = SkipBlanks(line, at);
    const std::string_view rest = line.substr(at);
    const std::string_view word = rest.substr(0, rest.find_first_of(kBlanks));
    std::size_t taken = 0;
    if (!counter && (taken = CounterLength(rest)) > 0) {
      counter = true;
    } else if (!size && IsSizeColumn(word)) {
      size = true;
      taken = word.size();
    } else if (!date && IsDateColumn(word)) {
      date = true;
      taken = word.size();
    } else if (date && !mark && (word == "*" || word == "+")) {
      mark = true;
      taken = 1;
    }
    if (taken == 0) return at;
    at += taken;
  }
}

std::size_t WordEnd(std::string_view line) {
  return std::min(line.find_first_of(kBlanks), line.size());
}

// A word with a dot and one to three characters after its last dot.
bool LooksLikeFileName(std::string_view word) {
  const std::size_t dot = word.rfind('.');
  return dot != std::string_view::npos && dot > 0 && word.size() - dot - 1 >= 1 &&
         word.size() - dot - 1 <= 3;
}

bool HasText(std::string_view line) {
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

ListingLayout LayoutOfListing(const std::vector<std::string>& lines64) {
  if (lines64.size() < static_cast<std::size_t>(kListingHeaderLines)) return ListingLayout::other;
  for (int i = 0; i < kListingHeaderLines; ++i)
    if (lines64[i].empty() || lines64[i][0] != ';') return ListingLayout::other;
  return ListingLayout::own;
}

bool IsListableName(std::string_view name) {
  return IsValid83Name(name);
}

bool IsFileLine(std::string_view line64, ListingLayout layout) {
  if (line64.empty() || std::string_view("+!; \t").find(line64[0]) != std::string_view::npos)
    return false;
  const std::size_t end = WordEnd(line64);
  const std::string_view word = line64.substr(0, end);
  if (layout == ListingLayout::own) {
    // A NAME.EXT word as the program always read it, or any DOS name in the
    // writer's 12 columns with a blank in column 13: a continuation line of
    // a description typed without "+" ("more text") stays one.
    const std::size_t dot = word.find('.');
    if (dot != std::string_view::npos && end - dot == 4) return true;
    return IsListableName(word) && end < kOwnNameWidth &&
           line64.substr(end, kOwnNameWidth - end).find_first_not_of(' ') == std::string_view::npos;
  }
  if (LooksLikeFileName(word)) return true;
  if (!IsListableName(word)) return false;
  // A dotless name in another layout is weak evidence: a column must follow
  // it, in a line of text (binary junk makes no file lines).
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; };
  if (std::any_of(line64.begin(), line64.end(), control)) return false;
  const std::string_view rest = line64.substr(end);
  if (rest.starts_with("\t") || rest.starts_with("  ")) return HasText(rest);
  return AfterColumns(line64, end) > SkipBlanks(line64, end);
}

ListedLine ReadFileLine(std::string_view line64, ListingLayout layout) {
  const std::size_t end = WordEnd(line64);
  const bool ownLine = layout == ListingLayout::own && end < kOwnNameWidth &&
                       line64.find_first_not_of(' ', end) >= kOwnNameWidth;
  ListedLine listed;
  std::size_t start = kOwnNameWidth;
  if (ownLine) {
    listed.name = TrimRight(line64.substr(0, kOwnNameWidth));
  } else {
    listed.name = std::string(line64.substr(0, end));
    start = layout == ListingLayout::own ? SkipBlanks(line64, end) : AfterColumns(line64, end);
  }
  listed.description =
      PadRight(line64.substr(std::min(start, line64.size())), kDescriptionLineWidth);
  return listed;
}

bool ContinuesFile(std::string_view line64, ListingLayout layout) {
  if (layout == ListingLayout::own) return true;
  if (line64.empty()) return false;
  if (std::string_view("+!;").find(line64[0]) != std::string_view::npos) return true;
  return (line64[0] == ' ' || line64[0] == '\t') &&
         line64.find_first_not_of(kBlanks) != std::string_view::npos;
}

std::string ContinuationText(std::string_view line64, ListingLayout layout) {
  std::string text = TrimRight(line64);
  if (layout == ListingLayout::other && !text.empty() && (text[0] == ' ' || text[0] == '\t')) {
    std::size_t at = SkipBlanks(text, 0);
    if (at < text.size() && std::string_view("|+:").find(text[at]) != std::string_view::npos)
      at = SkipBlanks(text, at + 1);
    text = "+" + text.substr(at);
  }
  if (text.empty() || text[0] != '+') text = ("+" + text).substr(0, kListingLineWidth);
  return PadRight(text, kDescriptionLineWidth);
}

// --- the reader ---

struct ListingReader::Source {
  // Each line cut to the 64 characters the reader looks at.
  HostTextLines lines{static_cast<std::size_t>(kListingLineWidth)};
};

ListingReader::ListingReader() = default;
ListingReader::~ListingReader() = default;

int ListingReader::Open(const DosSystem& dos, const std::string& listing) {
  source_ = std::make_unique<Source>();
  const int err = source_->lines.Open(HostPathOf(dos, listing));
  // The first ten lines tell the layout; they are read ahead and kept.
  std::string line;
  while (ahead_.size() < static_cast<std::size_t>(kListingHeaderLines) && source_->lines.Next(line))
    ahead_.push_back(PadRight(line, kListingLineWidth));
  layout_ = LayoutOfListing(ahead_);
  return err;
}

bool ListingReader::Take(std::string& line64, Progress& progress) {
  if (aheadPos_ < ahead_.size()) {
    line64 = std::move(ahead_[aheadPos_++]);
    if (aheadPos_ == ahead_.size()) ahead_ = {};
  } else if (source_ && source_->lines.Next(line64)) {
    line64.resize(kListingLineWidth, ' ');
  } else {
    return false;
  }
  progress.Advance(0, ++linesRead_);
  return true;
}

void ListingReader::Notice(ListingNoticeKind kind, std::int32_t line, std::string text) {
  ++(kind == ListingNoticeKind::notDosName ? notDosNames_ : unplacedLines_);
  if (notices_.size() < kMaxListingNoticesKept) notices_.push_back({kind, line, std::move(text)});
}

bool ListingReader::Next(ListingEntry& entry, Progress& progress) {
  std::string line;
  for (;;) {
    if (hasPending_) {
      line = std::move(pending_);
      hasPending_ = false;
    } else if (!Take(line, progress)) {
      return false;
    }
    const std::int32_t h = linesRead_;
    const bool header = layout_ == ListingLayout::own && h <= kListingHeaderLines;
    if (!header && IsFileLine(line, layout_)) {
      progress.Advance(1, h);
      entry = ListingEntry{};
      entry.line = h;
      entry.first = ReadFileLine(line, layout_);
      // Its continuation lines follow it; the first line that is none is
      // kept for the next call.
      while (Take(line, progress)) {
        if (IsFileLine(line, layout_) || !ContinuesFile(line, layout_)) {
          pending_ = std::move(line);
          hasPending_ = true;
          break;
        }
        if (entry.continuationCount++ < kMaxContinuationLines)
          entry.continuations.push_back(ContinuationText(line, layout_));
      }
      // A name that is no DOS name would be cut into a wrong one: passed
      // over with its continuation lines.
      if (IsListableName(entry.first.name)) return true;
      Notice(ListingNoticeKind::notDosName, entry.line, entry.first.name);
      continue;
    }
    if (!header && line[0] != ';' && HasText(line))
      Notice(ListingNoticeKind::unplaced, h, TrimRight(line));
  }
}

std::int32_t CountListingLines(const DosSystem& dos, const std::string& listing,
                               Progress& progress) {
  HostTextLines lines(0);
  lines.Open(HostPathOf(dos, listing));
  std::int32_t count = 0;
  std::string line;
  while (lines.Next(line)) progress.Advance(1, ++count);
  return count;
}
