// Bytes as they come from the terminal: the input is what the terminal sends.
// The key decoder is part of the terminal device and reads through ncursesw,
// so this target runs the device itself: a pipe stands in for the terminal
// (TERM=xterm, a UTF-8 locale, output to /dev/null) and device::ReadKey
// decodes keys until the input is used up. Every key must be a key code the
// screens can take (an ordinary code 0-255 or minus a scan code down to
// -255), no key may come from nothing, and no key may be lost: every
// printable ASCII byte that no escape sequence can hold arrives as its own
// key, in order, whatever bytes that are no UTF-8 come before it.
#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/screen.h"
#include "support/fuzz_entry.h"

namespace {

// After the input comes a Ctrl+A: it ends whatever sequence the input leaves
// open (an escape sequence, a character cut short) and arrives as the last key.
constexpr KeyCode kEndKey = 1;
constexpr std::size_t kMaxInput = 32768;  // well inside a pipe's buffer

// How far an escape sequence of xterm's keys reaches past its ESC (the
// longest is 7 bytes), with room to spare.
constexpr std::size_t kSequenceReach = 16;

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

// True when ncurses holds no byte of the input that no key has used.
bool NothingHeldBack() {
  nodelay(stdscr, TRUE);
  const bool none = getch() == ERR;
  nodelay(stdscr, FALSE);
  return none;
}

// The printable ASCII bytes of the input with no ESC in reach before them:
// no escape sequence can hold them, so each must arrive as its own key.
std::string UnmistakableCharacters(std::string_view input) {
  std::string out;
  std::size_t sinceEsc = kSequenceReach;
  for (char c : input) {
    if (c == '\x1b') {
      sinceEsc = 0;
      continue;
    }
    if (sinceEsc < kSequenceReach) ++sinceEsc;
    if (c >= 0x20 && c < 0x7F && sinceEsc == kSequenceReach) out += c;
  }
  return out;
}

// True when the characters arrived as keys in this order (other keys between them).
bool ArrivedInOrder(std::string_view chars, const std::vector<KeyCode>& keys) {
  std::size_t next = 0;
  for (KeyCode k : keys)
    if (next < chars.size() && k == static_cast<unsigned char>(chars[next])) ++next;
  return next == chars.size();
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
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string bytes(input);
  bytes += static_cast<char>(kEndKey);
  if (write(terminalWriteEnd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  std::vector<KeyCode> keys;
  for (;;) {
    const KeyCode k = device::ReadKey(con);
    keys.push_back(k);
    if (k < -255 || k > 255 || keys.size() > bytes.size()) std::abort();
    if (k == kEndKey && BytesWaiting() == 0) break;
  }
  if (!NothingHeldBack() || !ArrivedInOrder(UnmistakableCharacters(input), keys)) std::abort();
  return 0;
}
