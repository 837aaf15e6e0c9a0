#include "maintenance/idxr200.h"

#include <string>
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
struct AreaTable {
  std::vector<AreaRecord> records;
  std::unordered_map<std::string, std::int16_t> lowestAreaOfPath;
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

std::int16_t AreaOfPath(const AreaTable& table, const std::string& path) {
  auto found = table.lowestAreaOfPath.find(TrimRight(path));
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

}  // namespace

void RebuildIndex(State& s) {
  if (FileExists(s.dos, kMasterFileName) != 0) return;
  ShowTopBarTime(s);

  const ColorSet& w2 = s.cfg.Window2Colors;
  s.con.SetColors(w2.normal.fg, w2.normal.bg);
  s.con.Locate(kRow, 20);
  s.con.Print("Indexing            records.");
  s.con.SetColors(w2.highlight.fg, w2.highlight.bg);
  ShowRemaining(s, s.masterCount);
  s.SpinnerPhase = 0;

  const std::int32_t count = s.masterCount;
  const std::string masterBytes = ReadRecordBlock(s, kMasterFileName, kMasterLength, count);
  const AreaTable table = ReadAreaTable(s);

  std::string indexBytes(static_cast<std::size_t>(count) * kIndexLength, '\0');
  MasterRecord master;
  IndexRecord entry;
  std::int64_t spinnerSteps = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    DecodeMaster(reinterpret_cast<const std::uint8_t*>(masterBytes.data()) +
                     static_cast<std::size_t>(k - 1) * kMasterLength,
                 master);
    entry.area = AreaOfPath(table, master.path);
    entry.name = master.name;
    entry.masterRecord = k;
    EncodeIndex(entry, reinterpret_cast<std::uint8_t*>(indexBytes.data()) +
                           static_cast<std::size_t>(k - 1) * kIndexLength);
    // One turn for the record and one for every area examined for it.
    spinnerSteps += 1 + (entry.area > 0 ? entry.area : s.areaCount);
    if (k % kProgressStride == 0 || k == count) {
      TurnSpinner(s, kRow, kSpinnerColumn, spinnerSteps);
      spinnerSteps = 0;
      ShowRemaining(s, count - k);
    }
  }

  s.indexFile.Close();
  ReplaceIndexFile(s, indexBytes);
  s.indexCount = count;
  if (count > 0) LeaveBuffers(s, table, master, entry);
}
