// Bytes as they come from the terminal: the input is what the terminal sends.
// The key decoder is part of the terminal device and reads through ncursesw,
// so this target runs the device itself: a pipe stands in for the terminal
// (TERM=xterm, a UTF-8 locale, output to /dev/null) and device::ReadKey
// decodes keys until the input is used up. Every key must be a key code the
// screens can take (an ordinary code 0-255 or minus a scan code down to
// -255), and no key may come from nothing.
#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/device.h"
#include "platform/screen.h"

namespace {

// After the input come enough Ctrl+A bytes that whatever sequence the input
// leaves open, some of them arrive as keys: the last of them ends the input.
// After a byte that is not valid UTF-8, ncursesw drops it with up to 143
// more (its buffer of 9 x MB_LEN_MAX bytes), so there are more than that.
constexpr KeyCode kEndKey = 1;
constexpr std::size_t kEndBytes = 160;
constexpr std::size_t kMaxInput = 32768;  // well inside a pipe's buffer

int terminalWriteEnd = -1;

void OpenPipeTerminal() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  dup2(fds[0], 0);
  close(fds[0]);
  terminalWriteEnd = fds[1];
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  setenv("TERM", "xterm", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
}

std::size_t BytesWaiting() {
  int n = 0;
  return ioctl(0, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

// Drops what ncurses read ahead of the last key, so the next input starts clean.
void DropTypeahead() {
  nodelay(stdscr, TRUE);
  while (getch() != ERR) {
  }
  nodelay(stdscr, FALSE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A hung-up terminal ends the run as the program would.
  device::SetProgramEnd([](int status) { std::exit(status); });
  OpenPipeTerminal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Screen con;
  if (size > kMaxInput) size = kMaxInput;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.append(kEndBytes, static_cast<char>(kEndKey));
  if (write(terminalWriteEnd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  for (std::size_t keys = 1;; ++keys) {
    const KeyCode k = device::ReadKey(con);
    if (k < -255 || k > 255 || keys > bytes.size()) std::abort();
    if (k == kEndKey && BytesWaiting() == 0) break;
  }
  DropTypeahead();
  return 0;
}
