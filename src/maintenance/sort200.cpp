#include "maintenance/sort200.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/template.h"
#include "console/windows.h"
#include "maintenance/bulkio.h"
#include "maintenance/idxr200.h"
#include "maintenance/ordering.h"
#include "maintenance/progress.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

constexpr int kCompactRow = 12;
constexpr int kAreaRow = 13;
constexpr int kNameRow = 14;
constexpr int kMarkColumn = 18;
constexpr int kTextColumn = 20;
constexpr int kAreaNumberColumn = 63;
// Exchanges between two turns of the spinner while compacting.
constexpr std::size_t kExchangeStride = 1024;

void UseNormal(State& s) {
  const ColorPair& c = s.cfg.Window2Colors.normal;
  s.con.SetColors(c.fg, c.bg);
}

void UseHighlight(State& s) {
  const ColorPair& c = s.cfg.Window2Colors.highlight;
  s.con.SetColors(c.fg, c.bg);
}

// A pass's line: its text in the normal colours, then the highlight selected.
void StartPassLine(State& s, int row, std::string_view text) {
  UseNormal(s);
  s.con.Locate(row, kTextColumn);
  s.con.Print(text);
  UseHighlight(s);
}

void MarkPassDone(State& s, int row) {
  s.con.Locate(row, kMarkColumn);
  s.con.Print("√"_cp);
}

void DrawSortWindow(State& s) {
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 16, 52, 7, w2.fg, w2.bg, kDoubleFrame, 3, s.UnderPage);
  PrintAt(s.con, 10, 19, "╡ Sorting Records ╞"_cp);
  s.con.SetPages(3, 3);
  s.SpinnerPhase = 0;
  ShowTopBarTime(s);
  s.con.Locate(25, 1);
  s.con.Print(std::string(56, ' '));
}

void ReadRecordOrFail(State& s, const RecordFile& file, std::int32_t n, std::string& bytes) {
  bytes.assign(static_cast<std::size_t>(file.recordLength()), '\0');
  int err = file.Read(n, reinterpret_cast<std::uint8_t*>(bytes.data()));
  if (err != 0) FatalFileError(s, file.name(), err);
}

void WriteRecordOrFail(State& s, RecordFile& file, std::int32_t n, const char* bytes) {
  int err = file.Write(n, reinterpret_cast<const std::uint8_t*>(bytes));
  if (err != 0) FatalFileError(s, file.name(), err);
}

void WriteBlockOrFail(State& s, RecordFile& file, std::int32_t first, const std::string& bytes) {
  int err = file.WriteRecords(first, bytes);
  if (err != 0) FatalFileError(s, file.name(), err);
}

// Writes the exchanges in the order that never loses a record in use: every
// record in use goes into its hole (master, then description) before any
// deleted record is written over a record's old place. The old places lie
// together at the end of the file, above every hole, and are written last.
void WriteExchanges(State& s, const std::string& masterBytes,
                    const std::vector<Exchange>& exchanges) {
  const std::int32_t firstSource = exchanges.back().source;
  const std::int32_t lastSource = exchanges.front().source;
  std::string sources;
  int err = s.descriptionFile.ReadRecords(firstSource, lastSource - firstSource + 1, sources);
  if (err != 0) FatalFileError(s, s.descriptionFile.name(), err);
  auto sourceAt = [&](std::int32_t n) {
    return sources.data() + static_cast<std::size_t>(n - firstSource) * kDescriptionLength;
  };
  auto masterAt = [&](std::int32_t n) {
    return masterBytes.data() + static_cast<std::size_t>(n - 1) * kMasterLength;
  };
  std::string holeDescription, sourceDescription;
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    const Exchange& e = exchanges[i];
    ReadRecordOrFail(s, s.descriptionFile, e.hole, holeDescription);
    sourceDescription.assign(sourceAt(e.source), kDescriptionLength);
    ExchangeDescriptions(holeDescription, sourceDescription);
    std::memcpy(const_cast<char*>(sourceAt(e.source)), sourceDescription.data(),
                kDescriptionLength);
    WriteRecordOrFail(s, s.masterFile, e.hole, masterAt(e.hole));
    WriteRecordOrFail(s, s.descriptionFile, e.hole, holeDescription.data());
    if (i % kExchangeStride == kExchangeStride - 1) TurnSpinner(s, kCompactRow, kMarkColumn, 1);
  }
  const std::string tail(masterAt(firstSource),
                         static_cast<std::size_t>(lastSource - firstSource + 1) * kMasterLength);
  WriteBlockOrFail(s, s.masterFile, firstSource, tail);
  WriteBlockOrFail(s, s.descriptionFile, firstSource, sources);
}

void CompactMasterFile(State& s) {
  StartPassLine(s, kCompactRow, "Sorting Deleted Records.");
  TurnSpinner(s, kCompactRow, kMarkColumn, 1);
  std::string masterBytes = ReadRecordBlock(s, kMasterFileName, kMasterLength, s.masterCount);
  std::vector<Exchange> exchanges = CompactMasterRecords(masterBytes, s.masterCount);
  if (!exchanges.empty()) WriteExchanges(s, masterBytes, exchanges);
  MarkPassDone(s, kCompactRow);
  s.masterCount = LastRecordInUse(masterBytes, s.masterCount);
  masterBytes.resize(static_cast<std::size_t>(s.masterCount) * kMasterLength);
  RebuildIndexFrom(s, masterBytes);
}

void SortByArea(State& s, std::vector<IndexBytes>& index) {
  StartPassLine(s, kAreaRow, "Sorting Index Records By Area.");
  s.SpinnerPhase = 0;
  AreaOrder order = StartAreaOrder(index);
  for (std::int32_t gap = NextGap(s.indexCount); gap > 0; gap = NextGap(gap)) {
    TurnSpinner(s, kAreaRow, kMarkColumn, 1);
    SortChainsByArea(order, gap);
  }
  ApplyAreaOrder(order, index);
  MarkPassDone(s, kAreaRow);
}

// runStart and runEnd carry from one area to the next: an area without
// records leaves them on the previous area, whose run is already in order;
// records of damaged (negative) area numbers ahead of area 0 make runEnd
// fall short of an area's last record, and that area is sorted only so far.
void SortByNameWithinAreas(State& s, std::vector<IndexBytes>& index) {
  StartPassLine(s, kNameRow, "Sorting Index Records By File Name.  Area#");
  const auto runs = FindAreaRuns(index);
  std::int32_t runStart = 0;
  std::int32_t runEnd = 0;
  for (int v = 0; v <= s.areaCount; ++v) {
    TurnSpinner(s, kNameRow, kMarkColumn, 1);
    s.con.Locate(kNameRow, kAreaNumberColumn);
    s.con.Print(FormatNumber("###", v));
    auto run = runs.find(static_cast<std::int16_t>(v));
    if (run == runs.end()) continue;
    runStart = run->second.start;
    runEnd += run->second.length;
    SortRangeByName(index, runStart, runEnd);
  }
  MarkPassDone(s, kNameRow);
}

void SortIndex(State& s) {
  std::string tail;
  const std::string before = ReadRecordBlock(s, kIndexFileName, kIndexLength, s.indexCount, &tail);
  std::vector<IndexBytes> index = SplitIndex(before);
  SortByArea(s, index);
  SortByNameWithinAreas(s, index);
  std::string after = JoinIndex(index);
  if (after == before) return;
  ReplaceIndexFile(s, after + tail);
}

}  // namespace

void SortMasterFile(State& s) {
  DrawSortWindow(s);
  if (s.SortPending) CompactMasterFile(s);
  SortIndex(s);
}
