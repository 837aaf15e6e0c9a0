#include "fsys/dos_alias.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "fsys/plain_name.h"
#include "platform/text.h"

namespace {

// ASCII spellings of the Latin letters from U+00C0 to U+017F, as runs of
// code points that share one spelling ("" drops the character: × and ÷).
struct Spelling {
  int count;
  const char* ascii;
};
// clang-format off
constexpr Spelling kLatin[] = {
    // U+00C0-U+00FF
    {6, "A"}, {1, "AE"}, {1, "C"}, {4, "E"}, {4, "I"}, {1, "D"}, {1, "N"}, {5, "O"}, {1, ""},
    {1, "O"}, {4, "U"}, {1, "Y"}, {1, "TH"}, {1, "SS"},
    {6, "A"}, {1, "AE"}, {1, "C"}, {4, "E"}, {4, "I"}, {1, "D"}, {1, "N"}, {5, "O"}, {1, ""},
    {1, "O"}, {4, "U"}, {1, "Y"}, {1, "TH"}, {1, "Y"},
    // U+0100-U+017F
    {6, "A"}, {8, "C"}, {4, "D"}, {10, "E"}, {8, "G"}, {4, "H"}, {10, "I"}, {2, "IJ"}, {2, "J"},
    {3, "K"}, {10, "L"}, {9, "N"}, {6, "O"}, {2, "OE"}, {6, "R"}, {8, "S"}, {6, "T"}, {12, "U"},
    {2, "W"}, {3, "Y"}, {6, "Z"}, {1, "S"}};
// clang-format on

// The table above spread out, one spelling per code point from U+00C0.
const std::array<const char*, 0x180 - 0xC0>& LatinSpellings() {
  static const std::array<const char*, 0x180 - 0xC0> table = [] {
    std::array<const char*, 0x180 - 0xC0> t{};
    std::size_t at = 0;
    for (const Spelling& s : kLatin)
      for (int k = 0; k < s.count && at < t.size(); ++k) t[at++] = s.ascii;
    return t;
  }();
  return table;
}

// The next character of the text as a code point: UTF-8 where the bytes are
// well-formed, otherwise the single byte as Latin-1.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  const int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
  if (b >= 0x80 && b < 0xF5 && more > 0 && i + static_cast<std::size_t>(more) < text.size()) {
    std::uint32_t code = b & (0x3F >> more);
    bool ok = true;
    for (int k = 1; k <= more && ok; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (ok && code >= least[more] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      i += static_cast<std::size_t>(more) + 1;
      return code;
    }
  }
  ++i;
  return b;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text's letters and digits in upper-case ASCII, the Latin letters
// spelled without their accents; every other character dropped.
std::string DosLetters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t code = NextCodePoint(text, i);
    if (code < 0x80) {
      if (std::isalnum(static_cast<int>(code)))
        out += static_cast<char>(std::toupper(static_cast<int>(code)));
    } else if (code >= 0xC0 && code < 0x180) {
      out += LatinSpellings()[code - 0xC0];
    } else if (code >= 0x218 && code <= 0x21B) {  // Romanian Ș ș Ț ț
      out += code < 0x21A ? 'S' : 'T';
    }
  }
  return out;
}

// The long extensions with a usual short form, the compound ones first.
struct ExtensionForm {
  std::string_view suffix;  // lower case, with its dot(s)
  std::string_view dos;
};
constexpr ExtensionForm kExtensionForms[] = {
    {".tar.gz", "TGZ"}, {".tar.bz2", "TBZ"}, {".tar.xz", "TXZ"},  {".tgz", "TGZ"},
    {".jpeg", "JPG"},   {".html", "HTM"},    {".markdown", "MD"}, {".md", "MD"}};

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// The name split into the part before its extension and the extension's
// DOS form ("" for none). A leading dot starts no extension.
void SplitLongName(std::string_view name, std::string_view& stem, std::string& extension) {
  for (const ExtensionForm& form : kExtensionForms)
    if (EndsWithIgnoreCase(name, form.suffix)) {
      stem = name.substr(0, name.size() - form.suffix.size());
      extension = form.dos;
      return;
    }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    stem = name;
    extension.clear();
    return;
  }
  stem = name.substr(0, dot);
  extension = DosLetters(name.substr(dot + 1)).substr(0, 3);
}

std::string WithExtension(std::string base, const std::string& extension) {
  return extension.empty() ? base : base + "." + extension;
}

// The tails go up to ~999999, so that at least one letter of the name stays.
constexpr int kLastTail = 999999;

}  // namespace

std::optional<std::string> PlainDosAlias(std::string_view longName) {
  std::string_view stem;
  std::string extension;
  SplitLongName(longName, stem, extension);
  const std::string base = DosLetters(stem).substr(0, 8);
  if (base.empty()) return std::nullopt;
  return WithExtension(base, extension);
}

namespace {

// The alias of a name's letters and extension: the plain one when free, else
// the first free one with a tail from ~firstTail on; the tail used (0 for
// none) goes to usedTail. A candidate found taken stays taken while names
// are only ever added, so a plan may go on from the tail it used last.
std::optional<std::string> AliasFrom(const std::string& letters, const std::string& extension,
                                     const TakenName& taken, int firstTail, int& usedTail) {
  const auto isFree = [&](const std::string& name) {
    return IsPlainFileName(name) && !taken(name);
  };
  usedTail = 0;
  std::string alias = WithExtension(letters.substr(0, 8), extension);
  if (isFree(alias)) return alias;
  for (int n = std::max(firstTail, 1); n <= kLastTail; ++n) {
    const std::string tail = "~" + std::to_string(n);
    alias = WithExtension(letters.substr(0, 8 - tail.size()) + tail, extension);
    if (isFree(alias)) {
      usedTail = n;
      return alias;
    }
  }
  return std::nullopt;
}

// The letters of the name before its extension and the extension's DOS form.
void LettersOf(std::string_view longName, std::string& letters, std::string& extension) {
  std::string_view stem;
  SplitLongName(longName, stem, extension);
  letters = DosLetters(stem);
}

}  // namespace

std::optional<std::string> DosAliasOf(std::string_view longName, const TakenName& taken) {
  std::string letters, extension;
  LettersOf(longName, letters, extension);
  if (letters.empty()) return std::nullopt;
  int usedTail = 0;
  return AliasFrom(letters, extension, taken, 1, usedTail);
}

std::vector<AliasPlan> PlanAliases(std::vector<std::string> longNames, const TakenName& taken) {
  std::sort(longNames.begin(), longNames.end());
  std::unordered_set<std::string> given;
  const TakenName takenOrGiven = [&](const std::string& name) {
    return given.count(name) > 0 || taken(name);
  };
  // Per plain alias, the tail to try next: a thousand photos that shorten
  // alike cost a thousand look-ups, not half a million.
  std::unordered_map<std::string, int> nextTail;
  std::vector<AliasPlan> plans;
  plans.reserve(longNames.size());
  for (std::string& name : longNames) {
    AliasPlan plan{std::move(name), std::nullopt};
    std::string letters, extension;
    LettersOf(plan.longName, letters, extension);
    if (!letters.empty()) {
      int& next = nextTail[WithExtension(letters.substr(0, 8), extension)];
      int usedTail = 0;
      plan.alias = AliasFrom(letters, extension, takenOrGiven, next, usedTail);
      if (usedTail > 0) next = usedTail + 1;
    }
    if (plan.alias) given.insert(*plan.alias);
    plans.push_back(std::move(plan));
  }
  return plans;
}

std::string LongNameAsUtf8(std::string_view longName) {
  std::string out;
  for (std::size_t i = 0; i < longName.size();) AppendUtf8(out, NextCodePoint(longName, i));
  return out;
}
