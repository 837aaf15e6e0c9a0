// Key decoding as data: the terminal library's key numbers and character
// sequences against the key codes the screens receive.
#include "platform/key_decode.h"

#include <gtest/gtest.h>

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

}  // namespace
