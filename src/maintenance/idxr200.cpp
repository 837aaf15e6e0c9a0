#include "maintenance/idxr200.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/template.h"
#include "fsys/fsys.h"
#include "maintenance/bulkio.h"
#include "maintenance/progress.h"
#include "shell/state.h"
#include "store/areas.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

constexpr int kRow = 13;
constexpr int kSpinnerColumn = 18;
constexpr int kCountColumn = 29;
// Records between two updates of the progress line.
constexpr std::int32_t kProgressStride = 4096;

// The area table read once: every area record, and each files directory
// (as CurrentArea holds it, trailing blanks removed) with its lowest area.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view path) const {
    return std::hash<std::string_view>{}(path);
  }
};

struct AreaTable {
  std::vector<AreaRecord> records;
  std::unordered_map<std::string, std::int16_t, PathHash, std::equal_to<>> lowestAreaOfPath;
};

AreaTable ReadAreaTable(State& s) {
  AreaTable table;
  for (int a = 1; a <= s.areaCount; ++a) {
    ReadArea(s, a);
    table.records.push_back(s.area);
    std::string path = TrimRight(PadRight(s.area.Text(AreaField::filesPath), 64));
    table.lowestAreaOfPath.try_emplace(path, static_cast<std::int16_t>(a));
  }
  return table;
}

std::int16_t AreaOfPath(const AreaTable& table, std::string_view path) {
  path = path.substr(0, path.find_last_not_of(' ') + 1);
  auto found = table.lowestAreaOfPath.find(path);
  return found == table.lowestAreaOfPath.end() ? 0 : found->second;
}

void ShowRemaining(State& s, std::int32_t remaining) {
  s.con.Locate(kRow, kCountColumn);
  s.con.Print(FormatNumber("##########", remaining));
}

// The shared buffers as the record-by-record job leaves them: the last
// master record read, the last area examined for it, the last entry written.
void LeaveBuffers(State& s, const AreaTable& table, const MasterRecord& last,
                  const IndexRecord& lastEntry) {
  s.master = last;
  s.index = lastEntry;
  if (table.records.empty()) return;
  std::size_t examined = lastEntry.area > 0 ? lastEntry.area : table.records.size();
  s.area = table.records[examined - 1];
  LoadCurrentArea(s);
}

// The progress line and the top-bar time; false without a CORVDATA.BBS.
bool StartIndexing(State& s) {
  if (FileExists(s.dos, kMasterFileName) != 0) return false;
  ShowTopBarTime(s);

  const ColorSet& w2 = s.cfg.Window2Colors;
  s.con.SetColors(w2.normal.fg, w2.normal.bg);
  s.con.Locate(kRow, 20);
  s.con.Print("Indexing            records.");
  s.con.SetColors(w2.highlight.fg, w2.highlight.bg);
  ShowRemaining(s, s.masterCount);
  s.SpinnerPhase = 0;
  return true;
}

void WriteIndexFrom(State& s, const std::string& masterBytes) {
  const std::int32_t count = s.masterCount;
  const AreaTable table = ReadAreaTable(s);

  std::string indexBytes(static_cast<std::size_t>(count) * kIndexLength, '\0');
  std::int16_t lastArea = 0;
  std::int64_t spinnerSteps = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    const char* m = masterBytes.data() + static_cast<std::size_t>(k - 1) * kMasterLength;
    auto* e = reinterpret_cast<std::uint8_t*>(indexBytes.data()) +
              static_cast<std::size_t>(k - 1) * kIndexLength;
    // The entry: the area of the record's path, its name, its number.
    lastArea = AreaOfPath(table, std::string_view(m + 1, 64));
    PutInt16(e, lastArea);
    std::memcpy(e + 2, m + 65, 12);
    PutInt32(e + 14, k);
    // One turn for the record and one for every area examined for it.
    spinnerSteps += 1 + (lastArea > 0 ? lastArea : s.areaCount);
    if (k % kProgressStride == 0 || k == count) {
      TurnSpinner(s, kRow, kSpinnerColumn, spinnerSteps);
      spinnerSteps = 0;
      ShowRemaining(s, count - k);
    }
  }

  s.indexFile.Close();
  ReplaceIndexFile(s, indexBytes);
  s.indexCount = count;
  if (count > 0) {
    MasterRecord last;
    IndexRecord lastEntry;
    DecodeMaster(reinterpret_cast<const std::uint8_t*>(masterBytes.data()) +
                     static_cast<std::size_t>(count - 1) * kMasterLength,
                 last);
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(indexBytes.data()) +
                    static_cast<std::size_t>(count - 1) * kIndexLength,
                lastEntry);
    LeaveBuffers(s, table, last, lastEntry);
  }
}

}  // namespace

void RebuildIndex(State& s) {
  if (StartIndexing(s))
    WriteIndexFrom(s, ReadRecordBlock(s, kMasterFileName, kMasterLength, s.masterCount));
}

void RebuildIndexFrom(State& s, const std::string& masterBytes) {
  if (StartIndexing(s)) WriteIndexFrom(s, masterBytes);
}
