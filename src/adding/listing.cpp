#include "adding/listing.h"

#include <fstream>
#include <sstream>

#include "adding/addscreen.h"
#include "adding/knownfiles.h"
#include "adding/review.h"
#include "console/template.h"
#include "console/windows.h"
#include "editor/descimport.h"
#include "fsys/fsys.h"
#include "platform/drives.h"
#include "shell/scrn200.h"
#include "shell/state.h"
#include "store/records.h"

namespace {

constexpr std::string_view kCheckMark = "\xFB";  // "√"
constexpr std::string_view kWordEnd = " \t";

// Binary mode hands line ends and control bytes over unchanged. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadWholeFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Colours, cursor and position are set first because AdvanceSpinner is given no position of its
// own.
void Spin(State& s, int row) {
  const ColorPair& h = s.cfg.Window1Colors.highlight;
  s.con.SetColors(h.fg, h.bg);
  s.con.ShowCursor(false);
  s.con.Locate(row, 4);
  AdvanceSpinner(s);
}

// The lines are already split at this point, so the loop only turns the spinner once per line. The
// check mark then takes the spinner's place in column 4.
void CountLines(State& s, const std::vector<std::string>& lines) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 5, 6, w.normal, "Reading FILES.BBS File.");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Spin(s, 5);
    s.con.MaybePresent();
  }
  PrintAt(s.con, 5, 4, w.highlight, kCheckMark);
}

// Pass 1: a slot for every listed file the index does not know.
std::vector<ListingSlot> FindNewFiles(State& s, const IndexTable& table,
                                      const std::vector<std::string>& lines) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 6, 6, w.normal,
          "Checking FILES.BBS For New Files.  Line            of            lines.");
  s.SpinnerPhase = 0;
  PrintAt(s.con, 6, 60, w.highlight,
          FormatNumber("##########", static_cast<std::int64_t>(lines.size())));
  std::vector<ListingSlot> slots;
  bool lastFileHasSlot = false;
  std::int64_t passedOver = 0;
  for (std::int32_t h = 1; h <= static_cast<std::int32_t>(lines.size()); ++h) {
    ShowAddingMemoryThrottled(s);
    PrintAt(s.con, 6, 46, w.highlight, FormatNumber("##########", h));
    s.con.MaybePresent();
    const std::string& line = lines[h - 1];
    if (IsFileLine(line)) {
      Spin(s, 6);
      const std::string name = ReadFileLine(line).name;
      // A name that is no DOS name would be cut into a wrong one: passed
      // over with its continuation lines, like a known file.
      const bool listable = IsListableName(name);
      if (!listable) ++passedOver;
      lastFileHasSlot = listable && !IsKnownListedName(table, name);
      if (lastFileHasSlot) slots.push_back({h, 0});
    } else if (h > kListingHeaderLines && lastFileHasSlot) {
      ++slots.back().continuations;
    }
  }
  PrintAt(s.con, 6, 4, w.highlight, kCheckMark);
  PrintAt(s.con, 6, 41, w.normal, std::string(36, ' '));
  if (passedOver > 0)
    PrintAt(s.con, 6, 41, w.highlight,
            FormatNumber("####", passedOver) + " non-8.3 name(s) passed over.");
  return slots;
}

// Fills the reviewed file's name, stamp, size and availability from the
// directory next to the listing, or marks it off-line.
void LocateListedFile(State& s, const std::string& name, ReviewedFile& file) {
  file.entry = FindEntry{};
  // Only a plain name is looked for: a wildcard, a drive or a path in a
  // listing must not reach another file than the one it names.
  const std::string path = s.adding.scanDirectory + name;
  if (IsPlainFileName(name) && FileExists(s.dos, path) == 0 &&
      FindFirst(s.dos, file.entry, path, 0) == 0) {
    file.availability =
        s.adding.kind == AddKind::areaImport && IsCdRomArea(s.currentArea.cdRom) ? '@' : '+';
    return;
  }
  file.entry = FindEntry{};
  file.entry.name = PadRight(name, 12);
  file.entry.dateText = std::string(8, ' ');
  file.entry.timeText = std::string(5, ' ');
  file.entry.size = 0;
  file.availability = '-';
}

// The description line of a continuation line: "+" in front unless it has one.
std::string ContinuationText(std::string_view line64) {
  std::string text = TrimRight(line64);
  if (text.empty() || text[0] != '+') text = ("+" + text).substr(0, kListingLineWidth);
  return PadRight(text, kDescriptionLineWidth);
}

// The slot's file with its description; continuation lines are the ones
// pass 1 counted, the lines numbered above the header lines after the file line.
ReviewedFile ListedFile(State& s, const std::vector<std::string>& lines, const ListingSlot& slot) {
  ReviewedFile file;
  const ListedLine listed = ReadFileLine(lines[slot.line - 1]);
  file.description = std::string(512, ' ');
  file.description.replace(0, kDescriptionLineWidth, listed.description);
  LocateListedFile(s, listed.name, file);
  const std::int32_t wanted = std::min(slot.continuations, std::int32_t{kMaxContinuationLines});
  std::int32_t h = std::max(slot.line + 1, std::int32_t{kListingHeaderLines + 1});
  for (std::int32_t k = 1; k <= wanted && h <= static_cast<std::int32_t>(lines.size()); ++k, ++h)
    file.description.replace(k * kDescriptionLineWidth, kDescriptionLineWidth,
                             ContinuationText(lines[h - 1]));
  return file;
}

// Pass 2: collects (area import) or reviews (interactive adding) the new files.
void CollectNewFiles(State& s, IndexTable& table, const std::vector<std::string>& lines,
                     const std::vector<ListingSlot>& slots) {
  ClearNewFileList(s.adding);
  s.adding.newFiles.reserve(slots.size());
  const bool review = s.adding.kind == AddKind::interactive;
  if (review) {
    const ColorSet& w = s.cfg.Window1Colors;
    PrintAt(s.con, 7, 15, w.normal, "Available  File Name       Size      Date   Time ");
    PrintAt(s.con, 8, 15, w.normal, "~~~~~~~~~ ~~~~~~~~~~~~  ~~~~~~~~~~ ~~~~~~~~ ~~~~~");
  }
  for (const ListingSlot& slot : slots) {
    ShowAddingMemoryThrottled(s);
    s.con.MaybePresent();
    ReviewedFile file = ListedFile(s, lines, slot);
    // Listed twice: the second entry is passed over like a known file.
    if (InNewFileList(s.adding, file.entry.name)) continue;
    if (review)
      ReviewFile(s, table, file);
    else
      AppendNewFile(s, file);
  }
  EndPass(s);
}

// The listing and the scan directory of this operation; false when the
// listing does not exist.
bool FindListing(State& s, std::string& listing) {
  if (s.adding.kind == AddKind::interactive) {
    listing = s.adding.scanDirectory + "FILES.BBS";
    if (FileExists(s.dos, listing) == 0) return true;
    ShowAddingError(s, "Error!  A FILES.BBS file was not found in the",
                    "specified directory.                         ");
    return false;
  }
  listing = TrimRight(s.currentArea.listPath);
  if (FileExists(s.dos, listing) != 0) return false;
  int slash = FindCharFromRight(listing, "\\", 1);
  // A listing path without a directory lies in the current (start-up) directory.
  s.adding.scanDirectory =
      slash > 0 ? listing.substr(0, static_cast<std::size_t>(slash)) : s.HomePath();
  return true;
}

}  // namespace

std::vector<std::string> SplitListing(std::string_view text) {
  std::vector<std::string> lines = SplitTextLines(text, SIZE_MAX);
  for (std::string& line : lines) line = PadRight(line, kListingLineWidth);
  return lines;
}

bool IsFileLine(std::string_view line64) {
  if (line64.empty() || std::string_view("+!;").find(line64[0]) != std::string_view::npos)
    return false;
  std::size_t blank = line64.find_first_of(kWordEnd);
  if (blank == std::string_view::npos) return false;
  std::size_t dot = line64.substr(0, blank).find('.');
  return dot != std::string_view::npos && blank - dot == 4;
}

ListedLine ReadFileLine(std::string_view line64) {
  constexpr std::size_t kOwnNameWidth = 13;
  const std::size_t end = std::min(line64.find_first_of(kWordEnd), line64.size());
  const bool ownLayout = end < kOwnNameWidth && line64.find_first_not_of(' ', end) >= kOwnNameWidth;
  ListedLine listed;
  std::size_t start = kOwnNameWidth;
  if (ownLayout) {
    listed.name = TrimRight(line64.substr(0, kOwnNameWidth));
  } else {
    listed.name = std::string(line64.substr(0, end));
    start = std::min(line64.find_first_not_of(kWordEnd, end), line64.size());
  }
  listed.description = PadRight(
      line64.substr(std::min(start, line64.size()), kDescriptionLineWidth), kDescriptionLineWidth);
  return listed;
}

bool IsListableName(std::string_view name) {
  return IsValid83Name(UpperCase(name));
}

void RunListingPass(State& s) {
  std::string listing;
  if (!FindListing(s, listing)) {
    s.adding.aborted = true;
    return;
  }
  if (s.adding.kind == AddKind::interactive) DrawSearchWindow(s);
  ShowPathLine(s, "");
  const std::vector<std::string> lines = SplitListing(ReadWholeFile(HostPathOf(s.dos, listing)));
  CountLines(s, lines);
  IndexTable& table = PassIndexTable(s);
  const std::vector<ListingSlot> slots = FindNewFiles(s, table, lines);
  if (slots.empty()) {
    ShowAddingError(s, "Error!  All files in the specified directory ",
                    "allready exist, or no new files were found.  ");
    s.adding.aborted = true;
    return;
  }
  CollectNewFiles(s, table, lines, slots);
}
