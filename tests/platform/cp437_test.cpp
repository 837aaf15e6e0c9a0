// The code page 437 table both ways: every code's glyph, and back from the
// glyph (typed or written in a `_cp` literal) to the code.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code page as the usual chart: 16 rows of 16 codes, 0x00 shown blank;
// 0xFF, the no-break space, is written as an escape to be seen.
constexpr std::string_view kChart = R"chart(
 ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
►◄↕‼¶§▬↨↑↓→←∟↔▲▼
 !"#$%&'()*+,-./
0123456789:;<=>?
@ABCDEFGHIJKLMNO
PQRSTUVWXYZ[\]^_
`abcdefghijklmno
pqrstuvwxyz{|}~⌂
ÇüéâäàåçêëèïîìÄÅ
ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
áíóúñÑªº¿⌐¬½¼¡«»
░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
└┴┬├─┼╞╟╚╔╩╦╠═╬╧
╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
αßΓπΣσµτΦΘΩδ∞φε∩
≡±≥≤⌠⌡÷≈°∙·√ⁿ²■)chart"
                                    "\u00A0";

// The chart's 256 glyphs as UTF-8, one per code.
std::vector<std::string> ChartGlyphs() {
  std::vector<std::string> glyphs;
  for (std::size_t i = 0; i < kChart.size();) {
    auto lead = static_cast<unsigned char>(kChart[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead != '\n') glyphs.emplace_back(kChart.substr(i, length));
    i += length;
  }
  return glyphs;
}

std::string AllCodes() {
  std::string codes;
  for (int i = 0; i < 256; ++i) codes += static_cast<char>(i);
  return codes;
}

TEST(Cp437Test, EveryCodeShowsItsChartGlyph) {
  const std::vector<std::string> chart = ChartGlyphs();
  ASSERT_EQ(chart.size(), 256u);
  std::string whole;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(cp437::GlyphUtf8(static_cast<unsigned char>(code)), chart[code]) << "code " << code;
    whole += chart[code];
  }
  EXPECT_EQ(cp437::ToUtf8(AllCodes()), whole);
}

TEST(Cp437Test, EveryGlyphGoesBackToItsCode) {
  const std::vector<std::string> chart = ChartGlyphs();
  ASSERT_EQ(chart.size(), 256u);
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437::FromUnicode(cp437::kToUnicode[code]), code) << "code " << code;
    EXPECT_EQ(cp437::FromUtf8(chart[code]), std::string(1, static_cast<char>(code)))
        << "code " << code;
  }
  // Code 0 shows as a blank, and a blank is code 0x20.
  std::string codes = AllCodes();
  codes[0] = ' ';
  EXPECT_EQ(cp437::FromUtf8(cp437::ToUtf8(AllCodes())), codes);
  EXPECT_EQ(cp437::FromUnicode(0), 0);
}

TEST(Cp437Test, LiteralsBecomeTheirCodesAtCompileTime) {
  static_assert("☺⌂╡"_cp == "\x01\x7F\xB5");
  static_assert("╡ Main Menu ╞"_cp == "\xB5 Main Menu \xC6");
  EXPECT_EQ(cp437::kToUnicode[0x01], U'☺');
  EXPECT_EQ(cp437::kToUnicode[0x7F], U'⌂');
  EXPECT_EQ(cp437::kToUnicode[0xB5], U'╡');
  EXPECT_EQ(cp437::FromUtf8("☺⌂╡"), "\x01\x7F\xB5");
}

TEST(Cp437Test, CharactersOutsideTheCodePage) {
  for (char32_t c : {U'€', U'\u0080', U'\u00C0', U'\u2501', U'\U0001F600'})
    EXPECT_EQ(cp437::FromUnicode(c), -1) << static_cast<unsigned>(c);
  EXPECT_EQ(cp437::FromUtf8("a€b😀c"), "a?b?c");
}

}  // namespace
