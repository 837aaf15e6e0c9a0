// What an imported description line keeps of an uploader's bytes.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StripCase {
  const char* what;
  std::string in, out;
};

TEST(StripTerminalControlsTest, EscapesAndActingControlsGoGlyphsStay) {
  const StripCase cases[] = {
      {"plain text", "Great game v1.2", "Great game v1.2"},
      {"CSI colour and erase", "\x1b[1;31mRed\x1b[0m \x1b[2Jgone", "Red gone"},
      {"OSC title to BEL", "\x1b]0;owned\x07Title", "Title"},
      {"OSC clipboard to ST", "a\x1b]52;c;ZXZpbA==\x1b\\b", "ab"},
      {"DCS string", "x\x1bPq#0;2;0;0;0\x1b\\y", "xy"},
      {"two-byte escape and charset",
       "\x1b"
       "7save\x1b(0line",
       "saveline"},
      {"unfinished CSI at the end", "text\x1b[12", "text"},
      {"lone ESC at the end", "text\x1b", "text"},
      {"NUL BEL BS CR LF VT FF", std::string("a\0b\a\bc\r\n\v\fd", 11), "abcd"},
      {"SO SI ENQ XOFF",
       "a\x0e"
       "b\x0f"
       "c\x05"
       "d\x13"
       "e",
       "abcde"},
      {"tab becomes a blank", "name\tdesc", "name desc"},
      {"CP437 glyphs below 0x20", "\x01\x02\x03\x10\x11\x18\x19\x1e\x1f",
       "\x01\x02\x03\x10\x11\x18\x19\x1e\x1f"},
      {"CP437 letters and boxes 0x7f-0xff", "\x7f\x80\x9b\xb3\xdb\xff", "\x7f\x80\x9b\xb3\xdb\xff"},
  };
  for (const StripCase& c : cases) EXPECT_EQ(StripTerminalControls(c.in), c.out) << c.what;
}

}  // namespace
