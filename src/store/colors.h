// A colour pair and a colour set, in the DOS colour numbering (foreground
// 0-15, background 0-7).
#pragma once

#include <cstdint>

struct ColorPair {
  std::int16_t fg = 7;
  std::int16_t bg = 0;
};

// The pair for ordinary text and the pair for highlighted text.
struct ColorSet {
  ColorPair normal;
  ColorPair highlight;
};
