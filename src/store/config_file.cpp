#include "store/config_file.h"

#include <sstream>
#include <string>

#include "fsys/fsys.h"
#include "store/data_file.h"
#include "store/records.h"

namespace {

// Far more than the eleven lines of the file: all that is ever read of it.
constexpr std::size_t kConfigReadLimit = 1 << 20;

// These point into c itself, so one fixed order serves both parsing and writing the colour line.
std::array<std::int16_t*, 24> ColorNumbers(Config& c) {
  std::array<std::int16_t*, 24> numbers{};
  int k = 0;
  for (ColorSet* set : c.Sets()) {
    numbers[k++] = &set->normal.fg;
    numbers[k++] = &set->normal.bg;
    numbers[k++] = &set->highlight.fg;
    numbers[k++] = &set->highlight.bg;
  }
  return numbers;
}

// A two-character field: leading blanks skipped, then decimal digits; 0 when
// the field does not begin with a number.
std::int16_t ParseColorField(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int value = 0;
  // Stops at the first other character: "1x" gives 1, "x1" gives 0.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + (field[i] - '0');
  return static_cast<std::int16_t>(value);
}

void ApplyColorLine(Config& c, const std::string& line) {
  auto numbers = ColorNumbers(c);
  for (int k = 0; k < 24; ++k) {
    // Field k starts at column 2k, so k = 5 reads columns 10 and 11. The line must have all 48
    // characters, or substr would throw.
    std::int16_t v = ParseColorField(std::string_view(line).substr(2 * k, 2));
    // Foregrounds are even-numbered fields, backgrounds odd.
    *numbers[k] =
        (k % 2 == 0) ? static_cast<std::int16_t>(v % 16) : static_cast<std::int16_t>(v % 8);
  }
}

}  // namespace

void SetDefaultColors(Config& c) {
  c.MainScreenColors = {{7, 0}, {15, 0}};
  c.BarColors = {{7, 0}, {15, 0}};
  c.Window1Colors = {{0, 7}, {7, 0}};
  c.Window2Colors = {{0, 7}, {7, 0}};
  c.ErrorWindowColors = {{0, 7}, {7, 0}};
  c.HelpWindowColors = {{0, 7}, {7, 0}};
}

std::string MakeColorLine(Config& c) {
  std::string line;
  for (std::int16_t* n : ColorNumbers(c)) {
    std::string digits = std::to_string(*n);
    if (digits.size() < 2) digits = " " + digits;
    line += digits.substr(0, 2);
  }
  return line;
}

void DeriveConfigValues(Config& c) {
  c.SoftwareName = Trim(c.item[3]);
  c.BbsDirectory = Trim(c.item[7]);
  // An empty item 7 becomes a lone backslash.
  if (c.BbsDirectory.empty() || c.BbsDirectory.back() != '\\') c.BbsDirectory += '\\';
}

void LoadConfig(Config& c, const DosSystem& dos) {
  for (int i = 1; i <= kConfigItems; ++i) c.item[i].clear();
  // Read whole and at once: a FIFO or a device in the file's place is no
  // configuration and never waited on.
  std::string bytes;
  ReadWholeHostFile(HostPathOf(dos, kConfigFileName), bytes, kConfigReadLimit);
  std::istringstream in(bytes);
  std::string line;
  for (int n = 1; n <= kConfigItems && std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimRight(line);
    if (n <= 10) {
      c.item[n] = line.substr(0, kConfigLineWidth);
      continue;
    }
    c.item[11] = line.substr(0, kConfigLineWidth);
    if (line.size() == kColorLineLength) {
      ApplyColorLine(c, line);
    } else {
      SetDefaultColors(c);
    }
  }
  DeriveConfigValues(c);
}

int SaveConfig(const Config& config, const DosSystem& dos) {
  std::string bytes;
  for (int i = 1; i <= kConfigItems; ++i)
    bytes += PadRight(config.item[i], kConfigLineWidth) + "\r\n";
  return ReplaceFileContents(HostPathOf(dos, kConfigFileName), bytes);
}
