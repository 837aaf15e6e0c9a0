// The log of a command: one line per event on standard output, then a
// summary line. With --quiet only warnings and errors are printed. Every
// line is cleaned of control characters first, so a file name from outside
// can never start a line of its own or send the terminal a sequence.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ProgressBar;

enum class EventLevel { info, warning, error };

class EventLog {
 public:
  // Events go to out; the reason of a wrong usage found only when the
  // command looks at the database (an area that does not exist) goes to err.
  EventLog(std::FILE* out, bool quiet, std::FILE* err = stderr)
      : out_(out), err_(err), quiet_(quiet) {}

  // The progress bar of the command, taken off the terminal before a line
  // is printed; without one, bar() is a bar that draws nothing.
  void SetProgressBar(ProgressBar* bar) { bar_ = bar; }
  // For a command whose standard output is its data (an export to "-", a
  // search): the events go to the error stream instead.
  void SendEventsToErrorStream() { out_ = err_; }
  ProgressBar& bar();

  void Info(std::string_view line) { Write(EventLevel::info, line); }
  void Warning(std::string_view line) { Write(EventLevel::warning, line); }
  void Error(std::string_view line) { Write(EventLevel::error, line); }
  void Write(EventLevel level, std::string_view line);
  // The closing line of the command; left out with --quiet.
  void Summary(std::string_view line) { Write(EventLevel::info, line); }
  // "corvantile: reason (see corvantile help COMMAND)." on the error stream.
  void UsageError(std::string_view command, std::string_view reason);

  int warnings() const { return warnings_; }
  int errors() const { return errors_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool quiet_;
  ProgressBar* bar_ = nullptr;
  int warnings_ = 0;
  int errors_ = 0;
};

// The line with every control byte (below 32, and 127) written as \xNN, so
// that it stays one line of plain text.
std::string CleanLine(std::string_view line);

// A count and its noun for a summary: "1 record", "2 records".
std::string Counted(std::size_t n, const char* one, const char* many);

// A name from outside in single quotes, its control bytes written as \xNN.
std::string Quoted(std::string_view name);
