#include "editor/globchg.h"

#include <cstring>

#include "console/windows.h"
#include "editor/formdraw.h"
#include "shell/fatal.h"
#include "shell/scrn200.h"
#include "shell/state.h"
#include "store/masterdb.h"

namespace {

constexpr int kPathOffset = 1;
constexpr int kPathWidth = 64;

void ShowProgressWindow(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w2.normal.fg, w2.normal.bg, kDoubleFrame, 3, 2);
  s.con.Locate(13, 20);
  s.con.Print("Making Global Changes.  Please standby...");
  s.con.SetPages(3, 3);
}

void TurnSpinner(State& s) {
  const ColorPair& high = s.cfg.Window2Colors.highlight;
  s.con.SetColors(high.fg, high.bg);
  s.con.Locate(13, 18);
  AdvanceSpinner(s);
}

}  // namespace

void GlobalPathChange(State& s) {
  if (!s.editor.globalChangePending) return;
  ShowProgressWindow(s);
  const std::string newPath = PadRight(s.master.path, kPathWidth);
  const std::string oldPath = TrimRight(s.editor.oldPath);
  s.SpinnerPhase = 0;

  // One read of the index and of the master file; only the records that
  // change are written back, each with every other byte as the file holds it.
  const std::string index = ReadLeadingRecords(s, s.indexFile, s.indexCount);
  std::int64_t masterRecords = s.masterFile.RoundedCount();
  std::string master = ReadLeadingRecords(s, s.masterFile, masterRecords);
  std::uint8_t record[kMasterLength];
  for (std::int32_t i = 1; i <= s.indexCount; ++i) {
    IndexRecord entry;
    DecodeIndex(reinterpret_cast<const std::uint8_t*>(index.data()) + (i - 1) * kIndexLength,
                entry);
    std::int32_t m = RecordNumberOf(entry);
    TurnSpinner(s);
    if (m > masterRecords) continue;  // past the end: an empty path, never the old one
    char* bytes = master.data() + static_cast<std::size_t>(m - 1) * kMasterLength;
    std::string_view path(bytes + kPathOffset, kPathWidth);
    if (TrimRight(path) != oldPath || path == newPath) continue;
    std::memcpy(bytes + kPathOffset, newPath.data(), kPathWidth);
    std::memcpy(record, bytes, kMasterLength);
    int err = s.masterFile.Write(m, record);
    if (err != 0) FatalFileError(s, s.masterFile.name(), err);
  }

  ReadIndex(s, s.editor.position);
  ReadMaster(s, s.editor.recordNumber);
  s.editor.globalChangePending = false;
  s.con.SetPages(2, 2);
}
