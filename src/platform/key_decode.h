// Key decoding: what the terminal library reads becomes the program's key
// codes. The terminal's bytes are assembled into characters here, and the
// mapping is data (tables from key numbers and character sequences to key
// codes), so both are tested without a terminal; the terminal device does the
// reading and hands the bytes and reads in.
#pragma once

#include <array>
#include <cstddef>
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

// The character that bytes which are no character become: a byte that
// neither begins nor continues a character, or a character cut short. Each
// such part is one character of its own, so what follows it is read as typed;
// it is outside code page 437, so it is a key no screen accepts.
inline constexpr char32_t kNotACharacter = U'\uFFFD';

// What the bytes of one character read so far are: the whole character, the
// start of one (more bytes to come), or no character (the last byte does not
// fit).
struct Classified {
  enum class Kind { character, incomplete, invalid };
  Kind kind = Kind::invalid;
  char32_t ch = 0;
};
using ByteClassifier = Classified (*)(std::span<const unsigned char> bytes);

// UTF-8 as the terminal of a UTF-8 locale sends it: shortest forms only, no
// surrogates, nothing beyond U+10FFFF.
Classified ClassifyUtf8(std::span<const unsigned char> bytes);

// The encoding of the locale's character type (for a terminal that is not
// written in UTF-8).
Classified ClassifyInLocale(std::span<const unsigned char> bytes);

// Assembles characters from the terminal's bytes, one byte at a time, so that
// a byte is never taken into a character it cannot belong to.
class CharacterAssembler {
 public:
  explicit CharacterAssembler(ByteClassifier classify) : classify_(classify) {}

  // Takes one byte and appends the characters it completes: none while a
  // character is still open; kNotACharacter for a byte that is none; when the
  // byte cannot continue the open character, kNotACharacter for the part cut
  // short and then what the byte itself gives.
  void Feed(unsigned char byte, std::vector<char32_t>& out);

  // Ends an open character as kNotACharacter (its next byte did not come in
  // time, or a key number came first); appends nothing when none is open.
  void Flush(std::vector<char32_t>& out);

  bool Open() const { return size_ > 0; }

 private:
  ByteClassifier classify_;
  std::array<unsigned char, 16> bytes_{};  // MB_LEN_MAX of the C library
  std::size_t size_ = 0;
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
