/*
 * Formats and prints the log lines of a command and counts its warnings and errors. Text passes
 * through CleanLine before printing, and the progress bar is cleared first so that a line never
 * lands on top of it. Each line is flushed at once.
 */
#include "cli/event_log.h"

#include "cli/progress_bar.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsControl(unsigned char c) {
  return c < 32 || c == 127;
}

}  // namespace

std::string CleanLine(std::string_view line) {
  std::string clean;
  clean.reserve(line.size());
  for (char ch : line) {
    auto c = static_cast<unsigned char>(ch);
    if (!IsControl(c)) {
      clean += ch;
      continue;
    }
    clean += "\\x";
    // The high and the low half of the byte each give one digit: an escape byte, 27, becomes \x1B
    // and a tab \x09. Bytes above 127 pass unchanged.
    clean += kHexDigits[c >> 4];
    clean += kHexDigits[c & 15];
  }
  return clean;
}

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Quoted(std::string_view name) {
  return "'" + CleanLine(name) + "'";
}

ProgressBar& EventLog::bar() {
  static ProgressBar none(stderr, false);
  return bar_ ? *bar_ : none;
}

void EventLog::Write(EventLevel level, std::string_view line) {
  // Counted before the quiet check, so the counters do not depend on what is printed.
  if (level == EventLevel::warning) ++warnings_;
  if (level == EventLevel::error) ++errors_;
  if (quiet_ && level == EventLevel::info) return;
  if (bar_) bar_->Clear();
  std::string text = CleanLine(line);
  // Added after the cleaning, which would otherwise write the newline as \x0A.
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void EventLog::UsageError(std::string_view command, std::string_view reason) {
  if (bar_) bar_->Clear();
  std::string text =
      "corvantile: " + CleanLine(reason) + " (see corvantile help " + std::string(command) + ").\n";
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
}
