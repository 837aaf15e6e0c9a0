#include "platform/key_decode.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/cp437.h"

// Only for the key-number constants (macros); nothing here calls the library.
#define NCURSES_NOMACROS
#include <curses.h>

namespace keydecode {

namespace {

struct NumberKey {
  int number;
  KeyCode code;
};

// The library's key numbers for the keys it decodes itself.
constexpr NumberKey kNumberKeys[] = {
    {KEY_UP, key::kUp},
    {KEY_DOWN, key::kDown},
    {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight},
    {KEY_HOME, key::kHome},
    {KEY_END, key::kEnd},
    {KEY_PPAGE, key::kPgUp},
    {KEY_NPAGE, key::kPgDn},
    {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},
    {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter},
    {KEY_BTAB, key::kShiftTab},
    {KEY_F(1), key::kF1},
    {KEY_F(2), key::kF1 - 1},
    {KEY_F(3), key::kF1 - 2},
    {KEY_F(4), key::kF1 - 3},
    {KEY_F(5), key::kF1 - 4},
    {KEY_F(6), key::kF1 - 5},
    {KEY_F(7), key::kF1 - 6},
    {KEY_F(8), key::kF1 - 7},
    {KEY_F(9), key::kF1 - 8},
    {KEY_F(10), key::kF1 - 9},
};

struct SequenceKey {
  std::u32string_view chars;
  KeyCode code;
};

// Character sequences with a code of their own. Alt+D arrives as ESC and d; a
// lone ESC is Esc once the library's short delay has passed; DEL is the
// Backspace key of most terminals.
constexpr SequenceKey kSequenceKeys[] = {
    {U"\033d", key::kAltD},
    {U"\033D", key::kAltD},
    {U"\033", key::kEsc},
    {U"\177", key::kBackspace},
};

// A code that no screen accepts for a key number nothing knows; never a
// table code.
KeyCode UnknownKeyNumber(std::uint32_t number) {
  return static_cast<KeyCode>(-static_cast<int>(number & 0x7F) - 128);
}

KeyCode FromKeyNumber(std::uint32_t number, const ExtraKeys& extraKeys) {
  for (const NumberKey& k : kNumberKeys)
    if (static_cast<std::uint32_t>(k.number) == number) return k.code;
  // The last name given a number wins, should a terminal give two names one number.
  for (auto it = extraKeys.rbegin(); it != extraKeys.rend(); ++it)
    if (static_cast<std::uint32_t>(it->first) == number) return it->second;
  return UnknownKeyNumber(number);
}

// How many leading reads are characters of `chars`, or 0 when they do not spell it.
std::size_t MatchLength(std::span<const TerminalRead> reads, std::u32string_view chars) {
  if (reads.size() < chars.size()) return 0;
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (reads[i].isKeyNumber || reads[i].value != chars[i]) return 0;
  return chars.size();
}

// An ordinary character: ASCII (control characters included) as itself,
// anything else as its code page 437 code, -1 when the code page lacks it.
KeyCode FromCharacter(std::uint32_t ch) {
  if (ch < 128) return static_cast<KeyCode>(ch);
  int code = cp437::FromUnicode(static_cast<char32_t>(ch));
  return static_cast<KeyCode>(code > 0 ? code : -1);
}

// The shape of a UTF-8 sequence by its first byte: its length and the range
// of its second byte (narrower after E0, ED, F0 and F4, which keeps out the
// overlong forms, the surrogates and what lies beyond U+10FFFF).
struct Utf8Lead {
  std::size_t length = 0;  // 0: the byte begins no sequence
  unsigned char low = 0x80, high = 0xBF;
};

Utf8Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

// The value bits of a sequence's first byte.
char32_t LeadBits(unsigned char b, std::size_t length) {
  return b & (0xFFu >> (length + 1));
}

}  // namespace

Classified ClassifyUtf8(std::span<const unsigned char> bytes) {
  using Kind = Classified::Kind;
  const unsigned char first = bytes.front();
  if (first < 0x80) return {Kind::character, first};
  const Utf8Lead lead = LeadOf(first);
  if (lead.length == 0) return {Kind::invalid};
  char32_t ch = LeadBits(first, lead.length);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const unsigned char low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
    if (bytes[i] < low || bytes[i] > high) return {Kind::invalid};
    ch = (ch << 6) | (bytes[i] & 0x3F);
  }
  if (bytes.size() < lead.length) return {Kind::incomplete};
  return {Kind::character, ch};
}

Classified ClassifyInLocale(std::span<const unsigned char> bytes) {
  using Kind = Classified::Kind;
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n =
      std::mbrtowc(&wide, reinterpret_cast<const char*>(bytes.data()), bytes.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return {Kind::incomplete};
  if (n == static_cast<std::size_t>(-1)) return {Kind::invalid};
  // Wide characters are Unicode code points in every locale of the C library.
  return {Kind::character, static_cast<char32_t>(wide)};
}

void CharacterAssembler::Feed(unsigned char byte, std::vector<char32_t>& out) {
  bytes_[size_++] = byte;
  const Classified c = classify_({bytes_.data(), size_});
  if (c.kind == Classified::Kind::incomplete && size_ < bytes_.size()) return;
  if (c.kind == Classified::Kind::character) {
    out.push_back(c.ch);
    size_ = 0;
    return;
  }
  const bool cutShort = size_ > 1;
  size_ = 0;
  out.push_back(kNotACharacter);
  // The byte that cut the open character short begins afresh.
  if (cutShort) Feed(byte, out);
}

void CharacterAssembler::Flush(std::vector<char32_t>& out) {
  if (size_ == 0) return;
  size_ = 0;
  out.push_back(kNotACharacter);
}

bool MayContinue(const TerminalRead& first) {
  return std::ranges::any_of(kSequenceKeys, [&](const SequenceKey& k) {
    return k.chars.size() > 1 && !first.isKeyNumber && first.value == k.chars.front();
  });
}

Decoded Decode(std::span<const TerminalRead> reads, const ExtraKeys& extraKeys) {
  const TerminalRead& first = reads.front();
  if (first.isKeyNumber) {
    if (first.value == static_cast<std::uint32_t>(KEY_RESIZE)) return {Outcome::resized, 0, 1};
    return {Outcome::keyPressed, FromKeyNumber(first.value, extraKeys), 1};
  }
  // The table lists longer sequences first, so the first match is the longest.
  for (const SequenceKey& k : kSequenceKeys)
    if (std::size_t used = MatchLength(reads, k.chars)) return {Outcome::keyPressed, k.code, used};
  return {Outcome::keyPressed, FromCharacter(first.value), 1};
}

}  // namespace keydecode
