#include "platform/narrow_glyphs.h"

#include <string_view>

namespace narrowglyph {

namespace {

// The codes 0x00-0x1F, then 0x7F-0xFF, sixteen to a line. kLineDrawing has
// the VT100 alternate-set letter where the set has the shape (double lines
// as single ones, the shades as the checker board) and a blank elsewhere;
// kPlain has the ASCII look-alike of every code.
constexpr std::string_view kLineDrawing =
    "    `  ~        "
    "+,      -.+,m -."
    " "
    "                "
    "            }   "
    "                "
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    "
    "   {            "
    " gzy    f~~   0 ";
constexpr std::string_view kPlain =
    " oo****oooooo***"
    "><|!PS-|^v><L-^v"
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||-"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
static_assert(kLineDrawing.size() == 32 + 129 && kPlain.size() == 32 + 129);

}  // namespace

NarrowGlyph For(unsigned char code) {
  if (code >= 0x20 && code < 0x7F) return {0, static_cast<char>(code)};
  std::size_t at = code < 0x20 ? code : 32 + (code - 0x7F);
  return {kLineDrawing[at] == ' ' ? '\0' : kLineDrawing[at], kPlain[at]};
}

}  // namespace narrowglyph
