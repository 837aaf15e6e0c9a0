// The progress marks of the sort and the index re-creation on the screen:
// the pass lines of the "Sorting Records" window and the indexing line, each
// with its spinner and figures.
#pragma once

#include <cstdint>

#include "jobs/progress.h"

struct State;

// The current time and a blank over the clock of the top bar (row 1,
// column 72) in BarColors.normal.
void ShowTopBarTime(State& s);

// Turns the spinner at (row, column) by the given number of steps in the
// current colours, printing only the last one: work done in memory moves the
// bar as far as the record-by-record job would have, for one screen write.
void TurnSpinner(State& s, int row, int column, std::int64_t steps);

// The sort's and the index re-creation's stages drawn in the caller's window.
class MaintenanceProgress : public Progress {
 public:
  explicit MaintenanceProgress(State& s) : s_(s) {}
  void Begin(JobStage stage, std::int64_t total) override;
  void Advance(std::int64_t steps, std::int64_t figure) override;
  void End(JobStage stage) override;

 private:
  State& s_;
  JobStage stage_ = JobStage::indexing;
};
