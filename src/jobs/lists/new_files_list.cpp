/*
 * Lists the catalogue files dated on or after a chosen moment, area by area, and remembers when it
 * did so. WriteNewFilesList settles the moment first, from a date, a count of days or the
 * remembered time, then opens the output, writes the header, walks the areas and appends the
 * totals. Text gathers in the replacement file's buffer, and the counts in the one NewFilesOutcome
 * that the steps share. The remembered time is rewritten last, after the list has been committed.
 * A dry run takes the same path but opens, commits and remembers nothing.
 */
#include "jobs/lists/new_files_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>
#include <vector>

#include "fsys/fsys.h"
#include "jobs/lists/catalogue_entries.h"
#include "jobs/lists/list_outputs.h"
#include "jobs/lists/list_text.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/template.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/data_file.h"

namespace {

constexpr std::string_view kLastRunWord = "last-run";
// The largest count of days ParseNewSince takes; it also keeps the day subtraction in
// NewSinceMoment far from overflowing an int.
constexpr int kMostDays = 36500;
// The remember-file is a few lines; anything larger is not ours.
constexpr std::size_t kMostMemoryBytes = 1 << 16;
// In a dry run no file is open to flush to, so the buffer is emptied after an area that brings it
// to 1048576 bytes or more.
constexpr std::size_t kDryRunBuffer = 1 << 20;

// Reads exactly count decimal digits starting at position at: in "2026-07-04", position 5 and
// count 2 give 7. A sign, a blank or a text that ends too soon gives nothing. Callers ask for four
// digits at most, so the value cannot overflow.
std::optional<int> DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t k = at; k < at + count; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

bool IsLeapYear(int year) {
  // Century years count only when 400 divides them: 2000 is a leap year, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; ParseDay checks it before calling.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY-MM-DD" as a calendar day (from 1900 on), at midnight.
std::optional<DateTime> ParseDay(std::string_view text) {
  // Only the first ten characters are looked at, so longer text passes here. A caller that wants a
  // day and nothing else must check the length itself.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
  // The order matters: the values are read only once all three are known to exist, and the month
  // is in range before DaysInMonth uses it. 2024-02-29 passes, 2023-02-29 does not.
  if (!year || !month || !day || *year < 1900 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month))
    return std::nullopt;
  return DateTime{*year, *month, *day, 0, 0, 0};
}

// "YYYY-MM-DDTHH:MM:SS", as the remember-file holds it.
std::optional<DateTime> ParseIsoTime(std::string_view text) {
  // The length is tested first, so that the fixed positions below lie within the text.
  if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  std::optional<DateTime> when = ParseDay(text.substr(0, 10));
  const auto hour = DigitsAt(text, 11, 2), minute = DigitsAt(text, 14, 2),
             second = DigitsAt(text, 17, 2);
  if (!when || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  when->hour = *hour;
  when->minute = *minute;
  when->second = *second;
  return when;
}

// Writes the form ParseIsoTime reads back: the zero padding gives the 19 characters it insists on.
std::string IsoTimeText(const DateTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// mm-dd-yy hh:mm, as the lists write dates.
std::string ShortTimeText(const DateTime& t) {
  // The remainders keep each field to two digits, so 2026 is written as 26.
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", t.month % 100, t.day % 100,
                t.year % 100, t.hour % 100, t.minute % 100);
  return text;
}

// The two parts are joined as they are, so homePath must already end with its separator.
std::string HomeFile(const ListsInput& in, std::string_view name) {
  return in.homePath + std::string(name);
}

// The remember-file's bytes: "" when it is missing, not a regular file (a
// link is not followed) or too large to be one of ours.
std::string ReadMemoryBytes(const ListsInput& in) {
  const std::string host = HostPathOfName(in.dos, HomeFile(in, kNewFilesMemoryName));
  int fd = -1;
  if (host.empty() || OpenRegularFile("", host, LastLink::noLink, fd) != 0) return "";
  // One byte more than the limit is asked for: a file of 65536 bytes is accepted, and a 65537th
  // byte shows that it is too large.
  std::string bytes(kMostMemoryBytes + 1, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    // A read interrupted by a signal is tried again; a short read just moves done forward and the
    // loop asks for the rest.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  if (done > kMostMemoryBytes) return "";
  bytes.resize(done);
  return bytes;
}

// The remember-file's lines, without their line ends; blank ones left out.
std::vector<std::string> MemoryLines(const ListsInput& in) {
  std::vector<std::string> lines;
  const std::string bytes = ReadMemoryBytes(in);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // The last line may lack its line end; it then runs to the end of the bytes.
    if (end == std::string::npos) end = bytes.size();
    std::string line = TrimRight(std::string_view(bytes).substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Trim(line).empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// True when a remember-file line is the output's: its name, a blank, its time.
bool IsLineOf(std::string_view line, std::string_view output) {
  // The blank must follow the name directly, so a longer name that begins with this one does not
  // match. The length test comes first because it makes that position valid.
  return line.size() > output.size() && line[output.size()] == ' ' &&
         EqualsIgnoreCase(line.substr(0, output.size()), output);
}

// True for a line of the remember-file's own form: a name, a blank and a
// time; a line of any other form is not kept.
bool IsRememberLine(std::string_view line) {
  // The name ends at the first blank and the rest must be exactly a time, so a line with anything
  // after the seconds is dropped at the next rewrite.
  const std::size_t blank = line.find(' ');
  return blank != std::string_view::npos && blank > 0 &&
         ParseIsoTime(line.substr(blank + 1)).has_value();
}

// Remembers now as the time the list was last written, keeping the other
// outputs' lines as they were. errno value or 0.
int RememberRun(const ListsInput& in, const DateTime& now) {
  // The file is rebuilt whole: the other outputs' lines keep their order and this list's line goes
  // to the end. Earlier lines for this list are all left out, so duplicates shrink to one.
  std::string bytes;
  for (const std::string& line : MemoryLines(in))
    if (IsRememberLine(line) && !IsLineOf(line, kNewFilesListName)) bytes += line + "\n";
  bytes += std::string(kNewFilesListName) + " " + IsoTimeText(now) + "\n";
  const std::string host = HostPathOfName(in.dos, HomeFile(in, kNewFilesMemoryName));
  return host.empty() ? ENOENT : ReplaceFileContents(host, bytes);
}

ListError WriteError(const std::string& dosPath, int err, std::string_view kept) {
  return {"Can't write " + dosPath + ":",
          std::string(std::strerror(err)) + ". " + std::string(kept)};
}

// The list's header: its title centred, the name box, and from when its
// files are new.
void AppendHeader(const ListsInput& in, std::string& out, const std::optional<DateTime>& since) {
  constexpr std::string_view kTitle = "Corvantile * New Files List";
  // The title has 27 characters, which leaves 52 of the 79 columns and so an indent of 26.
  const auto indent = static_cast<std::size_t>(RoundHalfEven(79 - std::int64_t{kTitle.size()}, 2));
  AppendLine(out, std::string(indent, ' ') + std::string(kTitle));
  AppendNameBox(in.cfg, out, "");
  const std::string when = since ? "Files new since " + ShortTimeText(*since)
                                 : std::string("Every file (no earlier list remembered)");
  AppendLine(out, std::string(8, ' ') + PadRight(when, 64));
  AppendLine(out, std::string(79, ' '));
}

// The new files of one area and their figures.
struct AreaNews {
  // The entries are held back here because the frame printed above them shows the count and bytes,
  // known only once the whole area has been visited.
  std::string entries;
  int files = 0;
  std::int64_t bytes = 0;
};

void AppendAreaNews(const ListsInput& in, std::string& out, std::string_view description,
                    const AreaNews& news) {
  AppendLine(out,
             "╒════════════════════════════════════════════════════════════════════════════╕"_cp);
  AppendLine(
      out,
      FormatWithTemplate(
          "│   Area: \\                                                              \\   │"_cp,
          {std::string(description)}));
  AppendLine(out,
             "╞═════════════════════════════════════════════════╤══════════════════════════╡"_cp);
  AppendLine(
      out,
      FormatWithTemplate(
          "│ New Files In Area: ##### Bytes: ############### │ List Created On \\      \\ │"_cp,
          {std::int64_t{news.files}, news.bytes, ListDateText(in.dos)}));
  AppendLine(out,
             "╘═════════════════════════════════════════════════╧══════════════════════════╛"_cp);
  AppendLine(out, std::string(79, ' '));
  out += news.entries;
  AppendLine(out, std::string(79, ' '));
}

// With no new files the list says so, and the totals box still follows with zeros.
void AppendTotals(std::string& out, const NewFilesOutcome& outcome) {
  if (outcome.files == 0) {
    AppendLine(out, std::string(8, ' ') + PadRight("No new files.", 64));
    AppendLine(out, std::string(79, ' '));
  }
  AppendLine(out, "                ┌─────────────────────────────────────────────┐"_cp);
  AppendLine(
      out, FormatWithTemplate("                ░ TOT New Files:#####   Bytes:############### ░"_cp,
                              {std::int64_t{outcome.files}, outcome.bytes}));
  AppendLine(out, "                └──▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄──┘"_cp);
}

// Walks the catalogue area by area and writes the areas that hold new
// files into out.
class NewFilesWalk {
 public:
  NewFilesWalk(const ListsInput& in, const NewFilesPolicy& policy, NewFilesOutcome& outcome,
               ReplacementFile& file)
      : in_(in), policy_(policy), outcome_(outcome), file_(file), catalogue_(in.dos) {}

  // Returns false with outcome_.error set when the catalogue or an area record can't be read; the
  // caller then leaves before the commit.
  bool Go(Progress& progress) {
    if ((outcome_.error = catalogue_.Load(in_.db))) return false;
    std::int64_t total = 0;
    for (int a = 1; a <= catalogue_.areaCount(); ++a) total += catalogue_.FileCount(a);
    progress.Begin(JobStage::exporting, total);
    std::int64_t visited = 0;
    for (int a = 1; a <= catalogue_.areaCount(); ++a) {
      AreaRecord record;
      if ((outcome_.error = ReadArea(in_.db, a, record))) return false;
      visited += catalogue_.FileCount(a);
      // The area record is read for its CD-ROM mark, so that such an area is passed over before
      // its entries are visited.
      if (IsCdRomArea(DecodeCurrentArea(record).cdRom) && !policy_.includeCdRomFiles) continue;
      VisitArea(a);
      progress.Advance(catalogue_.FileCount(a), visited);
    }
    progress.End(JobStage::exporting);
    return true;
  }

 private:
  bool IsNew(const CatalogueEntry& entry) const {
    if (!entry.fileDate) return false;  // no file, no date: nothing arrived
    // A file dated exactly at the moment is new. Without a moment every file that has a date is
    // new.
    return !outcome_.since || !IsEarlier(*entry.fileDate, *outcome_.since);
  }

  void VisitArea(int area) {
    AreaNews news;
    catalogue_.ForEachEntryOfArea(area, true, [&](const CatalogueEntry& entry) {
      if (!IsNew(entry)) return;
      AppendFileEntry(news.entries, entry.listed);
      ++news.files;
      news.bytes += entry.size;
    });
    // An area without new files leaves no frame in the list and is not counted in the outcome.
    if (news.files == 0) return;
    AppendAreaNews(in_, file_.buffer(), PadRight(catalogue_.AreaName(area), 64), news);
    // A dry run makes the list a piece at a time and throws each away.
    if (!policy_.dryRun)
      file_.FlushIfFull();
    else if (file_.buffer().size() >= kDryRunBuffer)
      file_.buffer().clear();
    ++outcome_.areas;
    outcome_.files += news.files;
    outcome_.bytes += news.bytes;
  }

  const ListsInput& in_;
  const NewFilesPolicy& policy_;
  NewFilesOutcome& outcome_;
  ReplacementFile& file_;
  Catalogue catalogue_;
};

// Opens the list's temporary file (nothing in a dry run); false with the
// error kept in the outcome.
bool OpenList(const ListsInput& in, const NewFilesPolicy& policy, ReplacementFile& file,
              NewFilesOutcome& outcome) {
  // Checked before anything is opened, and in a dry run too, so that a dry run reports the same
  // conflict as a real one.
  if (const std::string other = ListingPathConflict(in, outcome.path); !other.empty()) {
    outcome.errors.push_back({"The new-files list can't be " + outcome.path + ":",
                              "it is " + other + ". The list was not written."});
    return false;
  }
  const std::string host = HostPathOfName(in.dos, outcome.path);
  // A path with no host equivalent is reported as ENOENT, even in a dry run; only then does the
  // dry run skip the opening.
  const int err = host.empty() ? ENOENT : policy.dryRun ? 0 : file.Open(host);
  if (err == 0) return true;
  outcome.errors.push_back(WriteError(outcome.path, err, "The old file is kept."));
  return false;
}

}  // namespace

std::optional<NewSince> ParseNewSince(std::string_view text) {
  NewSince since;
  // A new NewSince already has the kind lastRun, so it is returned unchanged.
  if (text == kLastRunWord) return since;
  // The length is tested here because ParseDay ignores whatever follows the tenth character.
  if (std::optional<DateTime> day = ParseDay(text); day && text.size() == 10) {
    since.kind = NewSince::Kind::date;
    since.date = *day;
    return since;
  }
  int days = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), days);
  // The number must fill the whole text, so "7d" is refused. from_chars takes a minus sign, hence
  // the test for negative values, and reports a number too large for an int through ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || days < 0 ||
      days > kMostDays)
    return std::nullopt;
  since.kind = NewSince::Kind::days;
  since.days = days;
  return since;
}

bool IsEarlier(const DateTime& a, const DateTime& b) {
  // The fields are compared from year down to second, and the first that differs decides.
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

std::optional<DateTime> NewSinceMoment(const NewSince& since, const DateTime& now,
                                       const std::optional<DateTime>& lastRun) {
  switch (since.kind) {
    case NewSince::Kind::date:
      return since.date;
    case NewSince::Kind::lastRun:
      return lastRun;
    case NewSince::Kind::days:
      break;
  }
  // Calendar days back at the same clock time, so a change to or from
  // summer time does not move the boundary by an hour.
  std::tm tm{};
  tm.tm_year = now.year - 1900;
  tm.tm_mon = now.month - 1;
  // The day may fall to zero or below; mktime carries it into earlier months. Five days back from
  // 3 March 2026 gives day -2, which becomes 26 February.
  tm.tm_mday = now.day - since.days;
  tm.tm_hour = now.hour;
  tm.tm_min = now.minute;
  tm.tm_sec = now.second;
  // A negative value makes mktime work out for itself whether summer time holds on the earlier
  // day.
  tm.tm_isdst = -1;
  std::time_t seconds = std::mktime(&tm);
  std::tm back{};
  localtime_r(&seconds, &back);
  return DateTime{back.tm_year + 1900, back.tm_mon + 1, back.tm_mday,
                  back.tm_hour,        back.tm_min,     back.tm_sec};
}

// The first line for this list decides: if its time can't be read the result is nothing, and later
// lines are not tried.
std::optional<DateTime> ReadLastRun(const ListsInput& in) {
  for (const std::string& line : MemoryLines(in))
    if (IsLineOf(line, kNewFilesListName))
      return ParseIsoTime(Trim(std::string_view(line).substr(kNewFilesListName.size() + 1)));
  return std::nullopt;
}

NewFilesOutcome WriteNewFilesList(const ListsInput& in, const NewFilesPolicy& policy,
                                  Progress& progress) {
  NewFilesOutcome outcome;
  outcome.path = HomeFile(in, kNewFilesListName);
  // Taken once: the same time is the base for counting days back and the time remembered at the
  // end.
  const DateTime now = Now(in.dos.fixedClock);
  const std::optional<DateTime> lastRun =
      policy.since.kind == NewSince::Kind::lastRun ? ReadLastRun(in) : std::nullopt;
  outcome.noLastRun = policy.since.kind == NewSince::Kind::lastRun && !lastRun;
  outcome.since = NewSinceMoment(policy.since, now, lastRun);

  ReplacementFile file;
  if (!OpenList(in, policy, file, outcome)) return outcome;
  AppendHeader(in, file.buffer(), outcome.since);
  if (!NewFilesWalk(in, policy, outcome, file).Go(progress)) return outcome;
  AppendTotals(file.buffer(), outcome);
  // Leaves before the commit and the remembering, so neither file changes.
  if (policy.dryRun) {
    outcome.written = true;
    return outcome;
  }
  if (int err = file.Commit()) {
    outcome.errors.push_back(WriteError(outcome.path, err, "The old file is kept."));
    return outcome;
  }
  outcome.written = true;
  // Done for every kind of moment, not just last-run, and only after the commit: a time remembered
  // for a list that failed would make the next last-run list miss files. A failure here leaves
  // written true, since the list is in place.
  if (int err = RememberRun(in, now))
    outcome.errors.push_back(WriteError(HomeFile(in, kNewFilesMemoryName), err,
                                        "The next last-run list starts from the earlier run."));
  return outcome;
}
