/*
 * Carries each event of a command to its stream and, when one is set, to a log file. Write counts
 * the event, drops an info line when quiet, takes the progress bar off the terminal, has CleanLine
 * escape the text and puts the severity word, journal prefix and time stamp before it. The UTF-8
 * helpers decide for a whole line whether it is kept as UTF-8 or converted from code page 437.
 */
#include "cli/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "cli/progress_bar.h"
#include "platform/cp437.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes 128 to 159 are left out: in code page 437 they are characters, and in UTF-8 a C1 control
// takes two bytes, which CleanUtf8 looks for itself.
bool IsControl(unsigned char c) {
  return c < 32 || c == 127;
}

// Two digits, high half first: 27 gives 1 and 11, so \x1B.
void AppendEscaped(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

// The length of the well-formed UTF-8 sequence at the start of text (no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 for none.
std::size_t Utf8SequenceAt(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // 80 to BF only continue a sequence, and C0 and C1 could only start overlong forms, so a lead
  // from 80 up to C1 gets 0.
  std::size_t length = lead < 0x80   ? 1
                       : lead < 0xC2 ? 0
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF5 ? 4
                                     : 0;
  // A sequence cut off by the end of the text is refused here, before the loop would read past it.
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // The second byte settles what the lead leaves open: E0 80 would be overlong, ED A0 a surrogate,
  // F0 80 overlong and F4 90 above U+10FFFF.
  if (length == 3 && lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (length == 3 && lead == 0xED && byte(1) >= 0xA0) return 0;
  if (length == 4 && lead == 0xF0 && byte(1) < 0x90) return 0;
  if (length == 4 && lead == 0xF4 && byte(1) >= 0x90) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// UTF-8 text with its C0 and C1 controls escaped (a C1 control is the
// two bytes C2 80 to C2 9F).
std::string CleanUtf8(std::string_view text) {
  // Needs text that IsUtf8 accepted: a length of 0 would leave i where it is and the loop would
  // not end.
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text.substr(i));
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = n == 2 ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (n == 1 && IsControl(c)) {
      AppendEscaped(clean, c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendEscaped(clean, next);
    } else {
      clean.append(text.substr(i, n));
    }
    i += n;
  }
  return clean;
}

// Code page 437 text as UTF-8, its controls below 32 and 127 escaped.
std::string CleanCp437(std::string_view text) {
  std::string clean;
  clean.reserve(text.size() * 2);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      AppendEscaped(clean, c);
    } else if (c < 0x80) {
      clean += ch;
    } else {
      clean += cp437::GlyphUtf8(c);
    }
  }
  return clean;
}

// The syslog priority journald reads at the start of a line.
const char* PriorityPrefix(EventLevel level) {
  switch (level) {
    case EventLevel::error:
      return "<3>";
    case EventLevel::warning:
      return "<4>";
    case EventLevel::info:
      break;
  }
  return "<6>";
}

const char* SeverityWord(EventLevel level) {
  switch (level) {
    case EventLevel::error:
      return "error: ";
    case EventLevel::warning:
      return "warning: ";
    case EventLevel::info:
      break;
  }
  return "";
}

void Put(std::FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

}  // namespace

std::string ErrorStreamPrefix(std::FILE* err) {
  return IsJournalStream(fileno(err)) ? PriorityPrefix(EventLevel::error) : "";
}

std::string CleanLine(std::string_view line) {
  return IsUtf8(line) ? CleanUtf8(line) : CleanCp437(line);
}

std::string Quoted(std::string_view name) {
  return "'" + CleanLine(name) + "'";
}

bool IsJournalStream(int fd) {
  const char* stream = std::getenv("JOURNAL_STREAM");
  struct stat st;
  if (!stream || fstat(fd, &st) != 0) return false;
  // The variable is inherited even when the stream is redirected to a file, so the device and
  // inode of fd itself must match it.
  const std::string expected = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
                               std::to_string(static_cast<unsigned long long>(st.st_ino));
  return expected == stream;
}

std::string IsoTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
  std::string stamp = text;
  // strftime gives the offset as +hhmm; the extended form is +hh:mm.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

std::FILE* OpenLogFile(const std::string& path) {
  // O_NONBLOCK so that a FIFO planted at the path cannot hold the open;
  // only a regular file is taken.
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return nullptr;
  }
  // Non-blocking mode was only for the open; later writes run without it.
  fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  std::FILE* file = fdopen(fd, "a");
  if (!file) close(fd);
  return file;
}

ProgressBar& EventLog::bar() {
  static ProgressBar none(stderr, false);
  return bar_ ? *bar_ : none;
}

void EventLog::Write(EventLevel level, std::string_view line) {
  if (level == EventLevel::warning) ++warnings_;
  if (level == EventLevel::error) ++errors_;
  if (quiet_ && level == EventLevel::info) return;
  if (bar_) bar_->Clear();
  // The newline is added after CleanLine, which would write it as \x0A.
  const std::string text = SeverityWord(level) + CleanLine(line) + '\n';
  Put(out_, journal_ ? PriorityPrefix(level) + text : text);
  if (file_) Put(file_, IsoTimeStamp() + " " + text);
}

// Neither counts as an error nor reaches the log file, so RunNightlyCommand tests for the usage
// status as well as the error count.
void EventLog::UsageError(std::string_view command, std::string_view reason) {
  if (bar_) bar_->Clear();
  Put(err_, ErrorStreamPrefix(err_) + "corvantile: " + CleanLine(reason) +
                " (see corvantile help " + std::string(command) + ").\n");
}
