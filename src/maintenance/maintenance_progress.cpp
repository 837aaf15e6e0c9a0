/*
 * Draws the stages of the sort and the index re-creation as lines in a window the caller has
 * already drawn. Begin writes a stage's text and leaves the highlight colours selected; Advance
 * and End print in whatever colours are current, so they rely on Begin having run. The spinner
 * phase lives in s.screens and carries over between stages unless Begin resets it.
 */
#include "maintenance/maintenance_progress.h"

#include <string_view>

#include "console/main_screen.h"
#include "console/state.h"
#include "jobs/maintenance/reindex.h"
#include "platform/cp437.h"
#include "platform/template.h"

namespace {

constexpr int kCompactRow = 12;
constexpr int kAreaRow = 13;
constexpr int kNameRow = 14;
// Shared with the area pass. Its 30-character text fully covers the 28 characters of the indexing
// line when it follows on the same row.
constexpr int kIndexRow = 13;
constexpr int kMarkColumn = 18;
constexpr int kTextColumn = 20;
// The name pass's text is 42 characters long and ends at column 61, so one blank stays before the
// number.
constexpr int kAreaNumberColumn = 63;
constexpr int kRemainingColumn = 29;

int RowOf(JobStage stage) {
  switch (stage) {
    case JobStage::compacting:
      return kCompactRow;
    case JobStage::sortingByArea:
      return kAreaRow;
    case JobStage::sortingByName:
      return kNameRow;
    default:
      return kIndexRow;
  }
}

// A pass's line: its text in the normal colours, then the highlight selected.
void StartPassLine(State& s, int row, std::string_view text) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  s.con.SetColors(w2.normal.fg, w2.normal.bg);
  s.con.Locate(row, kTextColumn);
  s.con.Print(text);
  s.con.SetColors(w2.highlight.fg, w2.highlight.bg);
}

void ShowRemaining(State& s, std::int64_t remaining) {
  s.con.Locate(kIndexRow, kRemainingColumn);
  // Ten places hold the largest 32-bit value, 2147483647, and fill columns 29 to 38 of the gap in
  // the indexing text, with a blank on either side.
  s.con.Print(FormatNumber("##########", static_cast<std::int32_t>(remaining)));
}

}  // namespace

void ShowTopBarTime(State& s) {
  const ColorPair& bar = s.cfg.BarColors.normal;
  s.con.SetColors(bar.fg, bar.bg);
  s.con.Locate(1, 72);
  s.con.Print(TimeText(s) + " ");
}

void TurnSpinner(State& s, int row, int column, std::int64_t steps) {
  if (steps <= 0) return;
  // Only the last step shows.
  s.screens.spinnerPhase = SpinnerPhaseAfter(s.screens.spinnerPhase, steps - 1);
  s.con.Locate(row, column);
  AdvanceSpinner(s);
}

void MaintenanceProgress::Begin(JobStage stage, std::int64_t total) {
  // Kept because Advance isn't told the stage and needs it to choose the row and the figure.
  stage_ = stage;
  switch (stage) {
    case JobStage::compacting:
      StartPassLine(s_, kCompactRow, "Sorting Deleted Records.");
      break;
    case JobStage::sortingByArea:
      StartPassLine(s_, kAreaRow, "Sorting Index Records By Area.");
      s_.screens.spinnerPhase = 0;
      break;
    case JobStage::sortingByName:
      StartPassLine(s_, kNameRow, "Sorting Index Records By File Name.  Area#");
      break;
    case JobStage::indexing:
      // Comes before the pass line because it leaves the top bar's colours selected, which
      // StartPassLine then replaces.
      ShowTopBarTime(s_);
      StartPassLine(s_, kIndexRow, "Indexing            records.");
      ShowRemaining(s_, total);
      s_.screens.spinnerPhase = 0;
      break;
    default:
      break;
  }
}

void MaintenanceProgress::Advance(std::int64_t steps, std::int64_t figure) {
  TurnSpinner(s_, RowOf(stage_), kMarkColumn, steps);
  // The figure means records remaining while indexing and the area number in the name pass; other
  // stages ignore it. It is printed even when steps is 0 and the spinner stands still.
  if (stage_ == JobStage::indexing) {
    ShowRemaining(s_, figure);
  } else if (stage_ == JobStage::sortingByName) {
    s_.con.Locate(kNameRow, kAreaNumberColumn);
    s_.con.Print(FormatNumber("###", static_cast<std::int32_t>(figure)));
  }
}

void MaintenanceProgress::End(JobStage stage) {
  // The indexing line gets no tick; the other stages have theirs printed over the spinner.
  if (stage == JobStage::indexing) return;
  s_.con.Locate(RowOf(stage), kMarkColumn);
  s_.con.Print("√"_cp);
}
