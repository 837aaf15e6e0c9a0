// The template formatter with any template and any values: the input is the
// template, the part separator, then one value per line; a line that starts
// with "#" is a number (decimal, 0 when it is none), any other a text. The
// program's templates are fixed, but the values come from files and archives.
#include <charconv>

#include "platform/template.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

std::vector<TemplateValue> ValuesOf(std::string_view lines) {
  std::vector<TemplateValue> values;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    if (!line.empty() && line[0] == '#') {
      std::int64_t n = 0;
      std::from_chars(line.data() + 1, line.data() + line.size(), n);
      values.emplace_back(n);
    } else {
      values.emplace_back(std::string(line));
    }
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  const std::vector<TemplateValue> values = ValuesOf(parts[1]);
  FormatWithTemplate(parts[0], values);
  for (const TemplateValue& v : values)
    if (const auto* n = std::get_if<std::int64_t>(&v)) FormatNumber(parts[0], *n);
  return 0;
}
