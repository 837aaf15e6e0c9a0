/*
 * Works on single bytes: a width is a byte count, the only blank is the space character, and only
 * a to z change case, whatever the locale. The functions return new strings and leave their input
 * alone. WrapAtBlanks relies on ShortenInside to bring each word down to the width before placing
 * it.
 */
#include "platform/text.h"

#include <algorithm>

namespace {

char UpperOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  // The cut above keeps out no longer than width, so this unsigned subtraction cannot wrap.
  out.append(width - out.size(), ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  return TrimRight(text.substr(begin));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperOf(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperOf(a[i]) != UpperOf(b[i])) return false;
  return true;
}

std::string ShortenInside(std::string_view text, std::size_t width) {
  constexpr std::string_view kEllipsis = "...";
  if (text.size() <= width) return std::string(text);
  if (width <= kEllipsis.size()) return std::string(text.substr(0, width));
  const std::size_t kept = width - kEllipsis.size();
  // The head gets the odd character: width 10 keeps 7, 4 in front and 3 at the end.
  const std::size_t tail = kept / 2;
  return std::string(text.substr(0, kept - tail)) + std::string(kEllipsis) +
         std::string(text.substr(text.size() - tail));
}

std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width) {
  if (text.size() <= width) return {std::string(text)};
  std::vector<std::string> lines;
  std::string line;
  // Each word comes with the blanks before it; they are dropped where the
  // word has to start a new line.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    // Only blanks are left. A text of nothing but blanks, too long for one line, ends as one empty
    // line.
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = ShortenInside(text.substr(start, end - start), width);
    const std::string piece = std::string(text.substr(pos, start - pos)) + word;
    // With width 5, "aa bb cc" gives "aa bb" (2 + 3 fits) and then "cc" (5 + 3 does not).
    if (pos == 0) {
      line = piece.size() <= width ? piece : word;
    } else if (line.size() + piece.size() <= width) {
      line += piece;
    } else {
      lines.push_back(line);
      line = word;
    }
    pos = end;
  }
  lines.push_back(line);
  return lines;
}
