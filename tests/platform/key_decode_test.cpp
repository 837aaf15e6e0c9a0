// Key decoding as data: the terminal library's key numbers and character
// sequences against the key codes the screens receive.
#include "platform/key_decode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/cp437.h"

// Only for the key-number constants.
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

using keydecode::Decode;
using keydecode::Outcome;
using keydecode::TerminalRead;

TerminalRead Char(std::uint32_t c) {
  return {false, c};
}
TerminalRead Number(int n) {
  return {true, static_cast<std::uint32_t>(n)};
}

TEST(KeyDecodeTest, KeyNumbers) {
  const struct {
    int number;
    KeyCode code;
  } cases[] = {
      {KEY_UP, -72},
      {KEY_DOWN, -80},
      {KEY_LEFT, -75},
      {KEY_RIGHT, -77},
      {KEY_HOME, -71},
      {KEY_END, -79},
      {KEY_PPAGE, -73},
      {KEY_NPAGE, -81},
      {KEY_IC, -82},
      {KEY_DC, -83},
      {KEY_BACKSPACE, 8},
      {KEY_ENTER, 13},
      {KEY_BTAB, -15},
      {KEY_F(1), -59},
      {KEY_F(2), -60},
      {KEY_F(5), -63},
      {KEY_F(9), -67},
      {KEY_F(10), -68},
      // Unknown numbers: codes below -127, which no screen's table holds.
      {KEY_F(11), -147},
      {KEY_F(12), -148},
      {KEY_MOUSE, -(KEY_MOUSE & 0x7F) - 128},
      {KEY_SLEFT, -(KEY_SLEFT & 0x7F) - 128},
  };
  for (const auto& c : cases) {
    std::vector<TerminalRead> reads{Number(c.number)};
    keydecode::Decoded d = Decode(reads, {});
    EXPECT_EQ(d.outcome, Outcome::keyPressed) << c.number;
    EXPECT_EQ(d.code, c.code) << c.number;
    EXPECT_EQ(d.used, 1u) << c.number;
  }
}

TEST(KeyDecodeTest, ResizingIsNoKey) {
  std::vector<TerminalRead> reads{Number(KEY_RESIZE)};
  EXPECT_EQ(Decode(reads, {}).outcome, Outcome::resized);
}

TEST(KeyDecodeTest, ExtraKeysUseTheNumbersTheTerminalGave) {
  const keydecode::ExtraKeys extra = {{0x230, key::kCtrlLeft},
                                      {0x231, key::kCtrlRight},
                                      {0x232, key::kCtrlEnd},
                                      {0x233, key::kCtrlHome}};
  const struct {
    int number;
    KeyCode code;
  } cases[] = {{0x230, -115}, {0x231, -116}, {0x232, -117}, {0x233, -119}, {0x234, -180}};
  for (const auto& c : cases) {
    std::vector<TerminalRead> reads{Number(c.number)};
    EXPECT_EQ(Decode(reads, extra).code, c.code) << c.number;
  }
  // Without them, the same numbers are unknown keys.
  std::vector<TerminalRead> reads{Number(0x230)};
  EXPECT_EQ(Decode(reads, {}).code, -(0x230 & 0x7F) - 128);
  // The terminfo names the device asks for.
  const std::pair<std::string_view, KeyCode> names[] = {{"kLFT5", key::kCtrlLeft},
                                                        {"kRIT5", key::kCtrlRight},
                                                        {"kEND5", key::kCtrlEnd},
                                                        {"kHOM5", key::kCtrlHome}};
  ASSERT_EQ(std::size(keydecode::kExtraKeyNames), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(keydecode::kExtraKeyNames[i].capability, names[i].first);
    EXPECT_EQ(keydecode::kExtraKeyNames[i].code, names[i].second);
  }
}

TEST(KeyDecodeTest, CharacterSequences) {
  const struct {
    std::vector<TerminalRead> reads;
    KeyCode code;
    std::size_t used;
  } cases[] = {
      {{Char(27), Char('d')}, key::kAltD, 2},
      {{Char(27), Char('D')}, key::kAltD, 2},
      {{Char(27)}, key::kEsc, 1},             // nothing pending after ESC
      {{Char(27), Char('x')}, key::kEsc, 1},  // x is read again
      {{Char(27), Char(27)}, key::kEsc, 1},
      {{Char(27), Number(KEY_UP)}, key::kEsc, 1},
      {{Char(127)}, key::kBackspace, 1},
      {{Char(8)}, key::kBackspace, 1},
      {{Char('d')}, 'd', 1},
      {{Char('D'), Char('d')}, 'D', 1},
      {{Char(' ')}, ' ', 1},
      {{Char('~')}, '~', 1},
      // Ctrl keys are their control codes.
      {{Char(0)}, 0, 1},
      {{Char(1)}, 1, 1},
      {{Char(9)}, key::kTab, 1},
      {{Char(10)}, key::kCtrlEnter, 1},
      {{Char(13)}, key::kEnter, 1},
      {{Char(19)}, key::kCtrlS, 1},
      {{Char(22)}, key::kCtrlV, 1},
      {{Char(26)}, 26, 1},
      // Characters beyond ASCII: their code page 437 code, or -1.
      {{Char(U'é')}, 0x82, 1},
      {{Char(U'░')}, 0xB0, 1},
      {{Char(U'\u00A0')}, 0xFF, 1},
      {{Char(U'☺')}, 1, 1},
      {{Char(U'€')}, -1, 1},
      {{Char(0x80)}, -1, 1},
      {{Char(0x1F600)}, -1, 1},
  };
  for (const auto& c : cases) {
    keydecode::Decoded d = Decode(c.reads, {});
    EXPECT_EQ(d.outcome, Outcome::keyPressed) << c.reads[0].value;
    EXPECT_EQ(d.code, c.code) << c.reads[0].value;
    EXPECT_EQ(d.used, c.used) << c.reads[0].value;
  }
}

TEST(KeyDecodeTest, OnlyEscWaitsForTheNextRead) {
  EXPECT_TRUE(keydecode::MayContinue(Char(27)));
  for (TerminalRead other : {Char('d'), Char(127), Char(0), Char(U'é'), Number(27), Number(KEY_UP)})
    EXPECT_FALSE(keydecode::MayContinue(other)) << other.value;
}

TEST(KeyDecodeTest, EveryGlyphTypedGivesItsCode) {
  for (int code = 0x80; code < 256; ++code) {
    std::vector<TerminalRead> reads{Char(cp437::kToUnicode[code])};
    EXPECT_EQ(Decode(reads, {}).code, code) << code;
  }
}

// The characters the assembler gives for the bytes, with an open character
// ended at the end (as when no next byte comes in time).
std::u32string Assemble(std::string_view bytes,
                        keydecode::ByteClassifier classify = keydecode::ClassifyUtf8) {
  keydecode::CharacterAssembler assembler(classify);
  std::vector<char32_t> out;
  for (char b : bytes) assembler.Feed(static_cast<unsigned char>(b), out);
  assembler.Flush(out);
  EXPECT_FALSE(assembler.Open());
  return {out.begin(), out.end()};
}

constexpr char32_t kNot = keydecode::kNotACharacter;

TEST(CharacterAssemblyTest, Utf8BytesBecomeCharactersAndEveryOtherByteOneOfItsOwn) {
  const struct {
    std::string_view bytes;
    std::u32string chars;
  } cases[] = {
      {std::string_view("a\x1b\x7f\x00", 4), {U'a', 27, 127, 0}},
      // Whole characters of two, three and four bytes, the shortest and
      // longest of each length among them.
      {"\xC3\xA9", U"é"},
      {"\xC2\x80\xDF\xBF", U"\u0080\u07FF"},
      {"\xE2\x95\xA1", U"╡"},
      {"\xE0\xA0\x80\xEF\xBF\xBF", U"\u0800\uFFFF"},
      {"\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF"},
      // A lone continuation byte, and several.
      {"\x80", {kNot}},
      {"a\xBF"
       "b",
       {U'a', kNot, U'b'}},
      {"\x80\x80\x80x", {kNot, kNot, kNot, U'x'}},
      // A character cut short: its bytes so far are one, what cut it short
      // is read as itself.
      {"\xC3(b", {kNot, U'(', U'b'}},
      {"\xE2\x82"
       "A",
       {kNot, U'A'}},
      {"\xF0\x9F\x98x", {kNot, U'x'}},
      {"\xE2\xC3\xA9", {kNot, U'é'}},
      {"\xE2\x1b", {kNot, 27}},
      {"a\xE2\x82", {U'a', kNot}},  // cut short by the end
      {"\xC3", {kNot}},
      // Overlong forms, surrogates and what lies beyond U+10FFFF: no byte
      // of them continues the one before.
      {"\xC0\xAF", {kNot, kNot}},
      {"\xC1\xBFz", {kNot, kNot, U'z'}},
      {"\xE0\x80\xAF", {kNot, kNot, kNot}},
      {"\xE0\x9F\xBF", {kNot, kNot, kNot}},
      {"\xF0\x80\x80\xAF", {kNot, kNot, kNot, kNot}},
      {"\xF0\x8F\xBF\xBF", {kNot, kNot, kNot, kNot}},
      {"\xED\xA0\x80", {kNot, kNot, kNot}},
      {"\xED\xBF\xBF", {kNot, kNot, kNot}},
      {"\xF4\x90\x80\x80", {kNot, kNot, kNot, kNot}},
      // Bytes that begin nothing.
      {"\xF5\xF8\xFB\xFC\xFD\xFE\xFFq", {kNot, kNot, kNot, kNot, kNot, kNot, kNot, U'q'}},
      {"\xF7\xBF\xBF\xBF", {kNot, kNot, kNot, kNot}},
      // Latin-1 text and 8-bit Alt keys: one key each, the letters after them kept.
      {"caf\xE9 ok", {U'c', U'a', U'f', kNot, U' ', U'o', U'k'}},
      {"\xE4\xF8x\xE1y", {kNot, kNot, U'x', kNot, U'y'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Assemble(c.bytes), c.chars) << testing::PrintToString(c.bytes);
}

TEST(CharacterAssemblyTest, ACharacterStaysOpenUntilItsLastByte) {
  keydecode::CharacterAssembler assembler(keydecode::ClassifyUtf8);
  std::vector<char32_t> out;
  for (unsigned char b : {0xF0, 0x9F, 0x98}) {
    assembler.Feed(b, out);
    EXPECT_TRUE(assembler.Open());
  }
  EXPECT_TRUE(out.empty());
  assembler.Feed(0x80, out);
  EXPECT_FALSE(assembler.Open());
  EXPECT_EQ(out, std::vector<char32_t>{U'\U0001F600'});
  // Flushing with nothing open gives nothing.
  assembler.Flush(out);
  EXPECT_EQ(out.size(), 1u);
}

// Every character there is, written in UTF-8 here, comes out as itself.
TEST(CharacterAssemblyTest, EveryCharacterComesOutAsItself) {
  auto utf8 = [](char32_t c) {
    std::string s;
    auto put = [&](unsigned v) { s += static_cast<char>(v); };
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6)), put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12)), put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18)), put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F)), put(0x80 | (c & 0x3F));
    }
    return s;
  };
  keydecode::CharacterAssembler assembler(keydecode::ClassifyUtf8);
  std::vector<char32_t> out;
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    out.clear();
    for (char b : utf8(c)) assembler.Feed(static_cast<unsigned char>(b), out);
    if (out.size() != 1 || out[0] != c) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// A terminal that is not written in UTF-8 sends the locale's encoding; in the
// C locale every byte beyond ASCII is one key no screen accepts, and nothing
// after it is lost.
TEST(CharacterAssemblyTest, TheLocaleDecidesOnATerminalNotWrittenInUtf8) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(Assemble("a\xE9"
                     "b\x80\xFF"
                     "c",
                     keydecode::ClassifyInLocale),
            (std::u32string{U'a', kNot, U'b', kNot, kNot, U'c'}));
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_EQ(Assemble("\xC3\xA9"
                       "a\xE2\x82"
                       "b",
                       keydecode::ClassifyInLocale),
              (std::u32string{U'é', U'a', kNot, U'b'}));
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

// What the assembler gives, decoded: an invalid byte is the code -1, as a
// character outside the code page is.
TEST(CharacterAssemblyTest, NoCharacterIsTheKeyOfACharacterOutsideTheCodePage) {
  std::vector<TerminalRead> reads{Char(keydecode::kNotACharacter)};
  EXPECT_EQ(Decode(reads, {}).code, -1);
  EXPECT_FALSE(keydecode::MayContinue(reads[0]));
}

}  // namespace
