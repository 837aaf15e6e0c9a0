// Small text helpers every layer uses on CP437 byte strings: padding,
// trimming, ASCII upper case and a case-insensitive comparison.
#pragma once

#include <string>
#include <string_view>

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
