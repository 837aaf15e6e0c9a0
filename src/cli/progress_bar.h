// The progress of a long command on standard error: a bar with the count,
// the rate and the time left, redrawn in place at most ten times a second.
// Only when standard error is a terminal; otherwise nothing at all is
// written, so a cron mail holds only the log.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// One line of the bar for a width of columns: the label, the bar, done of
// total (just done when the total is unknown, 0), the rate per second and
// the time left (when they can be told).
std::string ProgressLine(std::string_view label, std::int64_t done, std::int64_t total,
                         double elapsedSeconds, int columns);

class ProgressBar {
 public:
  // A bar on the stream; enabled decides whether anything is drawn.
  ProgressBar(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // The bar for standard error, enabled when it is a terminal.
  static ProgressBar& ForStandardError();

  // A new stage of work: its label and the number of units it has (0 when
  // it is not known).
  void Start(std::string_view label, std::int64_t total);
  // Units done so far in the stage; draws when the last drawing is old.
  void Update(std::int64_t done);
  // Takes the bar off its line (before a log line, and at the end).
  void Clear();

  bool enabled() const { return enabled_; }

 private:
  void Draw();

  std::FILE* stream_;
  bool enabled_;
  bool shown_ = false;
  std::string label_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point drawn_{};
};
