#include "maintenance/progress.h"

#include "shell/scrn200.h"
#include "shell/state.h"

// Leaves the bar colours selected; the caller has to set its own before printing more.
void ShowTopBarTime(State& s) {
  const ColorPair& bar = s.cfg.BarColors.normal;
  s.con.SetColors(bar.fg, bar.bg);
  s.con.Locate(1, 72);
  s.con.Print(TimeText(s) + " ");
}

void TurnSpinner(State& s, int row, int column, std::int64_t steps) {
  if (steps <= 0) return;
  // The phase runs 1..8; from phase p, n steps end on ((p + n - 1) mod 8) + 1.
  std::int64_t phase = s.SpinnerPhase < 0 ? 0 : s.SpinnerPhase;
  std::int64_t last = (phase + steps - 1) % 8 + 1;
  s.SpinnerPhase = static_cast<std::int16_t>(last - 1);
  s.con.Locate(row, column);
  AdvanceSpinner(s);
}
