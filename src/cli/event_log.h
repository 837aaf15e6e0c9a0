// The log of a command: one line per event on standard output, written the
// moment the event happens, then a summary line. With --quiet only warnings
// and errors are printed. Warning and error lines begin with their severity
// word ("warning: ", "error: "), so a script can pick them out. When
// standard output is the systemd journal each line carries the syslog
// priority journald reads (<3>, <4>, <6>); a log file (--log FILE) gets the
// same lines, each after its ISO 8601 time stamp.
//
// Every line passes through CleanLine first: names and descriptions in the
// BBS's code page 437 reach the reader as UTF-8, and no control character
// can start a line of its own or send the terminal a sequence.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text.h"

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
  // Each line on out gets its syslog priority prefix.
  void SetJournalPrefix(bool on) { journal_ = on; }
  // Each line is also appended to file, after its time stamp (not owned).
  void SetLogFile(std::FILE* file) { file_ = file; }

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
  bool journal_ = false;
  std::FILE* file_ = nullptr;
  ProgressBar* bar_ = nullptr;
  int warnings_ = 0;
  int errors_ = 0;
};

// The line as one line of UTF-8 text. A line that is well-formed UTF-8 is
// kept as it is; any other line is the BBS's code page 437 and each of its
// bytes from 128 up becomes its character in UTF-8. Every control
// character (below 32, 127, and U+0080 to U+009F) is written as \xNN.
std::string CleanLine(std::string_view line);

// A name from outside in single quotes, its control bytes written as \xNN.
std::string Quoted(std::string_view name);

// True when the stream of fd is the systemd journal: JOURNAL_STREAM names
// its device and inode ("DEV:INODE").
bool IsJournalStream(int fd);

// "<3>" when err is the systemd journal, so that a command that cannot
// start is an error there too; "" otherwise.
std::string ErrorStreamPrefix(std::FILE* err);

// The local time as ISO 8601 with its offset: "2026-12-30T21:15:04+01:00".
std::string IsoTimeStamp();

// Opens the log file for appending: created (mode 0666 less the umask)
// when missing, never through a symbolic link, and only when it is a
// regular file. nullptr with errno set when it cannot be opened.
std::FILE* OpenLogFile(const std::string& path);
