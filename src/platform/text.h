// Small text helpers every layer uses on CP437 byte strings: padding,
// trimming, ASCII upper case, a case-insensitive comparison, and breaking a
// message into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text padded with blanks, or cut, to the width.
std::string PadRight(std::string_view text, std::size_t width);
// The text without trailing blanks.
std::string TrimRight(std::string_view text);
// The text without leading and trailing blanks.
std::string Trim(std::string_view text);
// The text with ASCII letters in upper case (other bytes unchanged).
std::string UpperCase(std::string_view text);
// True when the texts are equal but for the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A message broken into lines of at most width characters at its blanks, for
// a window that grows to hold it whole: the blanks at a break are dropped,
// the others kept. A word longer than width (a long path or quoted name) is
// shortened inside (ShortenInside). A text that fits is one line as it is.
std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width);

// An imported description line (from an uploaded archive or a listing)
// without what a terminal would act on: whole escape sequences (CSI, OSC,
// DCS and the other strings, two-byte escapes; an unfinished one to the end
// of the text) and the control bytes that sound, move the cursor, shift the
// character set, ask the terminal to answer or stop its output (NUL, ENQ,
// BEL, BS, LF, VT, FF, CR, SO, SI, DC3, ESC); a tab becomes a blank. Every
// other byte stays, the CP437 glyphs below 0x20 (smileys, arrows) included.
std::string StripTerminalControls(std::string_view line);

// The text cut to width by putting "..." in place of its middle, both ends
// kept (the drive and the file name of a path); a text that fits is kept.
std::string ShortenInside(std::string_view text, std::size_t width);

// A count and its noun: "1 record", "2 records".
std::string Counted(std::size_t n, const char* one, const char* many);
