// The jobs' progress on the command line: each stage a job reports becomes
// a stage of the progress bar, with the count the stage gives.
#pragma once

#include "cli/progress_bar.h"
#include "jobs/progress.h"

class BarProgress : public Progress {
 public:
  explicit BarProgress(ProgressBar& bar) : bar_(bar) {}

  void Begin(JobStage stage, std::int64_t total) override;
  void Advance(std::int64_t steps, std::int64_t figure) override;
  void End(JobStage stage) override;
  // A stop signal has come (cli/stop_signals.h).
  bool StopRequested() override;

  // How a stage's figures give the units done.
  enum class Count { stepsTaken, figureIsDone, figureIsLeft };

 private:
  ProgressBar& bar_;
  Count count_ = Count::stepsTaken;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
};
