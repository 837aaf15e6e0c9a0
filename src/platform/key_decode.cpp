#include "platform/key_decode.h"

#include <algorithm>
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

}  // namespace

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
