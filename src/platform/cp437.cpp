/*
 * Translates between single-byte screen codes and UTF-8. The way out looks up ready-made strings
 * in a table built on first use; the way in decodes each sequence to a code point and asks
 * FromUnicode for its byte, with "?" for characters that have none.
 */
#include "platform/cp437.h"

#include <array>

namespace cp437 {

namespace {

// Writes at most three bytes, so c must lie below 0x10000.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const std::array<std::string, 256>& Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> g;
    for (int i = 0; i < 256; ++i) AppendUtf8(g[i], kToUnicode[i]);
    return g;
  }();
  return glyphs;
}

}  // namespace

std::string GlyphUtf8(unsigned char code) {
  return Glyphs()[code];
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) out += Glyphs()[b];
  return out;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    int extra = 0;
    if (b >= 0xF0) {
      c = b & 0x07, extra = 3;
    } else if (b >= 0xE0) {
      c = b & 0x0F, extra = 2;
    } else if (b >= 0xC0) {
      c = b & 0x1F, extra = 1;
    }
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. The
    // bound on i + k keeps a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += 1 + extra;
    int code = FromUnicode(c);
    out += static_cast<char>(code < 0 ? '?' : code);
  }
  return out;
}

}  // namespace cp437
