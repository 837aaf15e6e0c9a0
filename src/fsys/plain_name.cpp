/*
 * Decides whether a name has a plain 8.3 form by cutting it at its first dot and testing the two
 * parts separately. The device test sees the part before the dot, so "NUL.TXT" is refused like
 * "NUL".
 */
#include "fsys/plain_name.h"

#include <array>
#include <cctype>
#include <string>

namespace {

bool IsPlainChar(unsigned char c) {
  static constexpr std::string_view kPunctuation = "_-$~!#@";
  // The range test comes first so that a locale in which isalnum accepts high bytes cannot let
  // them in.
  return c < 128 &&
         (std::isalnum(c) || kPunctuation.find(static_cast<char>(c)) != std::string_view::npos);
}

bool IsPlainPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  for (char c : part)
    if (!IsPlainChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Names that DOS opens as devices whatever their extension.
bool IsDeviceName(std::string_view base) {
  std::string upper;
  for (char c : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 5> kDevices = {"CON", "PRN", "AUX", "NUL",
                                                               "CLOCK$"};
  for (std::string_view d : kDevices)
    if (upper == d) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  // Any further dot lands in the extension, where it is no plain character: "A.B.C" fails, as does
  // "NAME." with its empty extension.
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (!IsPlainPart(base, 8) || base.front() == '-' || IsDeviceName(base)) return false;
  if (dot == std::string_view::npos) return true;
  return IsPlainPart(name.substr(dot + 1), 3);
}
