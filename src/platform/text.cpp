#include "platform/text.h"

#include <algorithm>

namespace {

char UpperOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char kEsc = 0x1b;

// Bytes a terminal acts on instead of showing them (the tab and ESC are
// handled apart).
bool IsActingControl(unsigned char c) {
  switch (c) {
    case 0x00:  // NUL
    case 0x05:  // ENQ: the answerback
    case 0x07:  // BEL
    case 0x08:  // BS
    case 0x0a:  // LF
    case 0x0b:  // VT
    case 0x0c:  // FF
    case 0x0d:  // CR
    case 0x0e:  // SO: another character set
    case 0x0f:  // SI
    case 0x13:  // DC3: XOFF stops the output
      return true;
    default:
      return false;
  }
}

// The position after the escape sequence that starts at at (an ESC).
std::size_t EscapeEnd(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  if (i >= text.size()) return i;
  const char kind = text[i++];
  if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
    while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7e)) ++i;
    return std::min(i + 1, text.size());
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    // A string: to BEL or to the string terminator ESC backslash.
    for (; i < text.size(); ++i) {
      if (text[i] == 0x07) return i + 1;
      if (text[i] == kEsc) return std::min(i + 2, text.size());
    }
    return i;
  }
  // Intermediates, then one final byte.
  i = i - 1;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2f) ++i;
  return std::min(i + 1, text.size());
}

}  // namespace

std::string StripTerminalControls(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == kEsc) {
      i = EscapeEnd(line, i);
      continue;
    }
    if (c == '\t')
      out += ' ';
    else if (!IsActingControl(c))
      out += line[i];
    ++i;
  }
  return out;
}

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

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
