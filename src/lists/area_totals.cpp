#include "lists/area_totals.h"

#include "console/state.h"
#include "console/windows.h"
#include "jobs/lists_database.h"
#include "platform/cp437.h"
#include "console/main_screen.h"

namespace {

// How often the spinner and the memory figures move during the pass.
constexpr int kProgressEvery = 4096;

void StepSpinner(State& s) {
  const ColorPair& high = s.cfg.Window2Colors.highlight;
  s.con.Locate(11, 12);
  s.con.SetColors(high.fg, high.bg);
  AdvanceSpinner(s);
}

void ShowProgress(State& s) {
  StepSpinner(s);
  ShowMemoryFigures(s, s.cfg.BarColors.highlight);
  s.con.MaybePresent();
}

void AddFile(AreaTotals& totals, const ListedFile& file) {
  if (file.availability == '+') {
    ++totals.onLineFiles;
    totals.onLineKbytes = AddKbytes(totals.onLineKbytes, file.size);
  } else {
    ++totals.offLineFiles;
    totals.offLineKbytes = AddKbytes(totals.offLineKbytes, file.size);
  }
}

void AddTo(AreaTotals& sum, const AreaTotals& area) {
  sum.onLineFiles += area.onLineFiles;
  sum.onLineKbytes += area.onLineKbytes;
  sum.offLineFiles += area.offLineFiles;
  sum.offLineKbytes += area.offLineKbytes;
}

// The phase that `steps` calls of AdvanceSpinner leave behind.
std::int16_t SpinnerPhaseAfter(std::int16_t phase, std::int64_t steps) {
  if (steps <= 0) return phase;
  std::int64_t p = ((phase - 1 + steps) % 8 + 8) % 8;
  return static_cast<std::int16_t>(p + 1);
}

}  // namespace

std::int64_t AddKbytes(std::int64_t kbytes, std::int32_t size) {
  std::int64_t bytes = kbytes * 1000 + size;
  if (bytes < 0) return -RoundHalfEven(-bytes, 1000);
  return RoundHalfEven(bytes, 1000);
}

void ComputeAreaTotals(State& s) {
  ListsState& lists = s.lists;
  lists.areaTotals.assign(static_cast<std::size_t>(s.db.areaCount) + 1, AreaTotals{});
  lists.grandTotals = AreaTotals{};
  const std::int16_t startPhase = s.SpinnerPhase;
  for (int a = 1; a <= s.db.areaCount; ++a) {
    StepSpinner(s);
    AreaTotals& totals = lists.areaTotals[a];
    int sinceProgress = 0;
    for (std::int32_t n : FilesOfArea(lists.db, a)) {
      AddFile(totals, FileAt(lists.db, n));
      if (++sinceProgress == kProgressEvery) {
        ShowProgress(s);
        sinceProgress = 0;
      }
    }
    AddTo(lists.grandTotals, totals);
  }
  if (s.db.areaCount > 0 && s.db.indexCount > 0) ShowMemoryFigures(s, s.cfg.BarColors.highlight);
  s.SpinnerPhase = SpinnerPhaseAfter(
      startPhase, static_cast<std::int64_t>(s.db.areaCount) * (1 + std::int64_t{s.db.indexCount}));
}

void ShowAreaTotalsWindow(State& s) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  Console& con = s.con;
  con.SetPages(3, 2);
  con.SetColors(0, 0);
  con.ClearPage();
  DrawWindow(con, 10, 10, 36, 5, normal.fg, normal.bg, kDoubleFrame, 3, 2);
  con.Locate(11, 12);
  con.Print("  Calculating File Area Totals  ");
  con.Locate(12, 12);
  con.Print(std::string(32, ' '));
  con.ShowCursor(false);
  con.Locate(13, 12);
  con.Print("     ...{Please Standby}...     ");
  con.Beep();
  con.SetPages(3, 3);
  ComputeAreaTotals(s);
  con.SetColors(normal.fg, normal.bg);
  con.Locate(11, 12);
  con.Print("√"_cp);
}
