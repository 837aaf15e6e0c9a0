// Key decoding: what the terminal library reads becomes the program's key
// codes. The mapping is data (tables from key numbers and character sequences
// to key codes), so it is tested without a terminal; the terminal device does
// the reading and hands the reads in.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace keydecode {

// One read from the terminal library: a character (a Unicode code point), or
// one of the library's key numbers for a terminal key it recognised.
struct TerminalRead {
  bool isKeyNumber = false;
  std::uint32_t value = 0;
};

// Keys whose escape sequences only terminfo knows: the terminal device asks
// the terminal for their key numbers when it opens.
struct ExtraKeyName {
  const char* capability;
  KeyCode code;
};
inline constexpr ExtraKeyName kExtraKeyNames[] = {
    {"kLFT5", key::kCtrlLeft},
    {"kRIT5", key::kCtrlRight},
    {"kEND5", key::kCtrlEnd},
    {"kHOM5", key::kCtrlHome},
};

// The key numbers found for the extra keys of this terminal.
using ExtraKeys = std::vector<std::pair<int, KeyCode>>;

enum class Outcome { keyPressed, resized };

struct Decoded {
  Outcome outcome = Outcome::keyPressed;
  KeyCode code = 0;
  // How many of the reads made the key; the terminal device gives the rest back.
  std::size_t used = 1;
};

// True when a key starting with this read may continue in the next pending
// read (ESC, which is also the first half of Alt+D). The terminal device then
// reads once more without waiting and passes both reads.
bool MayContinue(const TerminalRead& first);

// Decodes the key at the start of `reads` (at least one read). A resize is
// reported as such and never as a key; a key number no table knows becomes a
// code no screen accepts, and so does a character outside code page 437.
Decoded Decode(std::span<const TerminalRead> reads, const ExtraKeys& extraKeys);

}  // namespace keydecode
