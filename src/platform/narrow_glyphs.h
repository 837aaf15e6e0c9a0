// How a code page 437 character is drawn on a terminal that cannot show
// UTF-8: with the terminal's own line-drawing set (the VT100 alternate
// character set) where it has the shape, else as a plain ASCII look-alike.
#pragma once

namespace narrowglyph {

struct NarrowGlyph {
  // The VT100 alternate-set letter of the shape ('q' a horizontal line, 'l' a
  // top-left corner...), or 0 when the set has none.
  char lineDrawing = 0;
  // The plain ASCII look-alike, for where the line-drawing set is not used.
  char plain = ' ';
};

// The narrow form of one code; ASCII codes stand for themselves.
NarrowGlyph For(unsigned char code);

}  // namespace narrowglyph
