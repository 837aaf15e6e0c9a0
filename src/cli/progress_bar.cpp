/*
 * Draws a one-line progress bar that is redrawn in place. Start resets the stage and its clock,
 * Update stores the count and draws when the last drawing is old enough, and Clear wipes the line.
 * ProgressLine builds the text from its arguments alone, without touching the terminal. The flag
 * shown_ links drawing and clearing, so a bar that never drew writes nothing.
 */
#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kDefaultColumns = 80;

// Rounds to whole seconds before splitting them: 75 gives "1:15" and 3725 gives "1:02:05".
std::string Clock(double seconds) {
  long s = std::lround(seconds);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

// The counts, rate and time left after the bar.
std::string Figures(std::int64_t done, std::int64_t total, double elapsedSeconds) {
  std::string text = std::to_string(done);
  if (total > 0) text += "/" + std::to_string(total);
  // A rate taken over a very short time would jump about, and with nothing done the time left
  // would be divided by zero.
  if (elapsedSeconds >= 0.5 && done > 0) {
    double rate = static_cast<double>(done) / elapsedSeconds;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, rate < 10 ? "%.1f/s" : "%.0f/s", rate);
    text += "  " + std::string(rateText);
    // With 50 of 200 done in 10 seconds the rate is 5.0/s, and the remaining 150 give "0:30 left".
    if (total > done) text += "  " + Clock(static_cast<double>(total - done) / rate) + " left";
  }
  return text;
}

int TerminalColumns(std::FILE* stream) {
  struct winsize size {};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

}  // namespace

std::string ProgressLine(std::string_view label, std::int64_t done, std::int64_t total,
                         double elapsedSeconds, int columns) {
  std::string figures = Figures(done, total, elapsedSeconds);
  std::string line(label);
  // The bar takes what is left of the line, between 10 and 40 cells.
  int room = columns - 1 - static_cast<int>(label.size() + figures.size()) - 4;
  // The 4 taken off above are the two brackets and the spaces around the bar. Without a total, or
  // with fewer than 10 cells to spare, the bar is left out and the figures stay.
  if (total > 0 && room >= 10) {
    int width = std::min(room, 40);
    // Limiting done to the total keeps filled within width; otherwise the count of dots would turn
    // negative. With 50 of 200 and 40 cells, 10 are filled.
    int filled = static_cast<int>(std::min<std::int64_t>(done, total) * width / total);
    line += " [" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
  }
  line += " " + figures;
  // One column stays free so that the line cannot wrap; the carriage return could not reach the
  // start of a wrapped line.
  if (static_cast<int>(line.size()) > columns - 1) line.resize(std::max(columns - 1, 0));
  return line;
}

ProgressBar& ProgressBar::ForStandardError() {
  // Whether it is a terminal is asked once, at the first call.
  static ProgressBar bar(stderr, isatty(STDERR_FILENO) == 1);
  return bar;
}

void ProgressBar::Start(std::string_view label, std::int64_t total) {
  label_ = label;
  total_ = total;
  done_ = 0;
  started_ = std::chrono::steady_clock::now();
  // The zero time lies far enough back that the first Update of a stage draws without waiting.
  drawn_ = {};
}

void ProgressBar::Update(std::int64_t done) {
  done_ = done;
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - drawn_ < kRedrawInterval) return;
  drawn_ = now;
  Draw();
}

void ProgressBar::Draw() {
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
  std::string line = ProgressLine(label_, done_, total_, elapsed.count(), TerminalColumns(stream_));
  // Back to the first column, then the new text; the closing sequence erases what a longer line
  // before it left behind.
  std::fprintf(stream_, "\r%s\033[K", line.c_str());
  std::fflush(stream_);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
  shown_ = false;
}
