// The narrow forms of code page 437 for terminals that are not written in
// UTF-8: line-drawing letters for the frames, ASCII look-alikes for the rest.
#include "platform/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/cp437.h"

namespace {

using narrowglyph::For;

struct Case {
  unsigned char code;
  char lineDrawing;
  char plain;
};

TEST(NarrowGlyphs, ShapesAndLookAlikes) {
  const Case cases[] = {
      {'A', 0, 'A'},    {' ', 0, ' '},    {'~', 0, '~'},    {0xC9, 'l', '+'}, {0xBB, 'k', '+'},
      {0xC8, 'm', '+'}, {0xBC, 'j', '+'}, {0xCD, 'q', '='}, {0xBA, 'x', '|'}, {0xB5, 'u', '+'},
      {0xC6, 't', '+'}, {0xC4, 'q', '-'}, {0xB3, 'x', '|'}, {0xDA, 'l', '+'}, {0xD9, 'j', '+'},
      {0xC5, 'n', '+'}, {0xCF, 'v', '+'}, {0xD1, 'w', '+'}, {0xB0, 'a', '#'}, {0xDB, '0', '#'},
      {0xDC, 0, '_'},   {0x18, '-', '^'}, {0x19, '.', 'v'}, {0x10, '+', '>'}, {0x11, ',', '<'},
      {0xF8, 'f', 'o'}, {0xF1, 'g', '+'}, {0xF3, 'y', '<'}, {0xF2, 'z', '>'}, {0xE3, '{', 'p'},
      {0x9C, '}', 'L'}, {0x80, 0, 'C'},   {0x82, 0, 'e'},   {0x81, 0, 'u'},   {0x99, 0, 'O'},
      {0xA4, 0, 'n'},   {0xA5, 0, 'N'},   {0xE1, 0, 'B'},   {0xFB, 0, 'v'},   {0xFF, 0, ' '},
      {0x7F, 0, '^'},   {0x00, 0, ' '},   {0x01, 0, 'o'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(For(c.code).lineDrawing, c.lineDrawing);
    EXPECT_EQ(For(c.code).plain, c.plain);
  }
}

// Every code has a printable ASCII look-alike, every line-drawing letter is
// one of the VT100 set, and every frame piece of the code page has one.
TEST(NarrowGlyphs, EveryCodeCovered) {
  constexpr std::string_view kVt100Set = "`afgjklmnopqrstuvwxyz{|}~,+.-0hi";
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    narrowglyph::NarrowGlyph g = For(static_cast<unsigned char>(code));
    EXPECT_GE(g.plain, ' ');
    EXPECT_LE(g.plain, '~');
    if (g.lineDrawing != 0) {
      EXPECT_NE(kVt100Set.find(g.lineDrawing), std::string_view::npos);
    }
    char32_t u = cp437::kToUnicode[code];
    if (u >= 0x2500 && u <= 0x256C) {
      EXPECT_NE(g.lineDrawing, 0);
    }
  }
}

}  // namespace
