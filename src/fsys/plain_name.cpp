/*
 * Accepts a name in two steps, the 8.3 form first, then the leading character and the device
 * names.
 */
#include "fsys/plain_name.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/drives.h"

namespace {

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
  if (!IsValid83Name(name)) return false;
  // Only the part before the first dot counts, so "nul.txt" is tested as "nul"; with no dot, npos
  // makes substr keep the whole name.
  return name.front() != '-' && !IsDeviceName(name.substr(0, name.find('.')));
}
