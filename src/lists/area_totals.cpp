#include "lists/area_totals.h"

#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "jobs/lists/lists.h"
#include "platform/cp437.h"

namespace {

void StepSpinner(State& s) {
  const ColorPair& high = s.cfg.Window2Colors.highlight;
  s.con.Locate(11, 12);
  s.con.SetColors(high.fg, high.bg);
  AdvanceSpinner(s);
}

// The spinner turns once per area and, with the memory figures, every few
// thousand files of a large area.
class TotalsProgress : public Progress {
 public:
  explicit TotalsProgress(State& s) : s_(s) {}
  void Advance(std::int64_t steps, std::int64_t) override {
    StepSpinner(s_);
    // A report of 0 steps is the one that also refreshes the memory figures; a positive count only
    // turns the spinner.
    if (steps > 0) return;
    ShowMemoryFigures(s_, s_.cfg.BarColors.highlight);
    s_.con.MaybePresent();
  }

 private:
  State& s_;
};

}  // namespace

void ComputeAreaTotals(State& s) {
  const std::int16_t startPhase = s.screens.spinnerPhase;
  TotalsProgress progress(s);
  ComputeAreaTotals(s.lists, s.db.areaCount, progress);
  if (s.db.areaCount > 0 && s.db.indexCount > 0) ShowMemoryFigures(s, s.cfg.BarColors.highlight);
  s.screens.spinnerPhase = SpinnerPhaseAfter(
      startPhase, static_cast<std::int64_t>(s.db.areaCount) * (1 + std::int64_t{s.db.indexCount}));
}

void ShowAreaTotalsWindow(State& s) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  Console& con = s.con;
  con.SetPages(3, 2);
  con.SetColors(0, 0);
  con.ClearPage();
  DrawWindow(con, 10, 10, 36, 5, normal.fg, normal.bg, FrameStyle::doubleLine, 3, 2);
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
  // StepSpinner leaves its highlight colours set, so the normal ones are chosen again before the
  // tick takes the spinner's place.
  con.SetColors(normal.fg, normal.bg);
  con.Locate(11, 12);
  con.Print("√"_cp);
}
