/*
 * Translates the progress calls of a job into calls on a ProgressBar. Begin looks up the stage's
 * rule and keeps its way of counting, Advance uses that to work out the units done, and End clears
 * the bar. Begin must therefore come before the Advance calls of a stage, since it also resets the
 * count.
 */
#include "cli/bar_progress.h"

#include "cli/stop_signals.h"

namespace {

// How each stage a job reports turns into the bar: its label, how its
// figures give the units done, and whether its total counts those units.
struct StageRule {
  JobStage stage;
  const char* label;
  BarProgress::Count count;
  bool totalCounts;
};

constexpr StageRule kRules[] = {
    {JobStage::compacting, "compacting", BarProgress::Count::stepsTaken, false},
    {JobStage::sortingByArea, "sorting by area", BarProgress::Count::stepsTaken, false},
    {JobStage::sortingByName, "sorting by name", BarProgress::Count::figureIsDone, true},
    {JobStage::indexing, "indexing", BarProgress::Count::figureIsLeft, true},
    {JobStage::countingTotals, "counting totals", BarProgress::Count::stepsTaken, true},
    {JobStage::writingList, "writing lists", BarProgress::Count::stepsTaken, false},
    {JobStage::changingPaths, "changing paths", BarProgress::Count::figureIsDone, true},
    {JobStage::searching, "searching", BarProgress::Count::figureIsDone, true},
    {JobStage::scanningDirectory, "scanning", BarProgress::Count::stepsTaken, false},
    {JobStage::readingListing, "reading FILES.BBS", BarProgress::Count::figureIsDone, true},
    {JobStage::appending, "adding", BarProgress::Count::stepsTaken, true},
    {JobStage::exporting, "exporting", BarProgress::Count::stepsTaken, true},
    {JobStage::hashing, "hashing", BarProgress::Count::stepsTaken, true},
};

// Fallback for a stage without a row in kRules; its own stage value is not looked at, just the
// label and the counting.
constexpr StageRule kOtherStage{JobStage::compacting, "working", BarProgress::Count::stepsTaken,
                                false};

const StageRule& RuleOf(JobStage stage) {
  for (const StageRule& rule : kRules)
    if (rule.stage == stage) return rule;
  return kOtherStage;
}

}  // namespace

void BarProgress::Begin(JobStage stage, std::int64_t total) {
  const StageRule& rule = RuleOf(stage);
  count_ = rule.count;
  // A total in other units than the count would give a false proportion, so the bar gets 0
  // instead.
  total_ = rule.totalCounts ? total : 0;
  done_ = 0;
  bar_.Start(rule.label, total_);
}

void BarProgress::Advance(std::int64_t steps, std::int64_t figure) {
  switch (count_) {
    case Count::stepsTaken:
      done_ += steps;
      break;
    case Count::figureIsDone:
      done_ = figure;
      break;
    case Count::figureIsLeft:
      // Needs a real total: with 200 units and 150 left, 50 are done. A rule that counts this way
      // must keep totalCounts true, or the result goes negative.
      done_ = total_ - figure;
      break;
  }
  bar_.Update(done_);
}

void BarProgress::End(JobStage) {
  bar_.Clear();
}

bool BarProgress::StopRequested() {
  return StopSignal() != 0;
}
