// The line editor with a key script: the input is a byte for the field
// width (1-80), a byte for the character class, a byte for the column, the
// field's initial text, the part separator, then the key script (support/
// fuzz_support.h), after which Enter ends the field. The field must keep its
// width, and the result must be its contents without trailing blanks.
#include <cstdlib>

#include "console/field_editor.h"
#include "store/records.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

// The class specifications the program's fields use, and a few more.
constexpr std::string_view kClasses[] = {"ALL", "#'s", "#'sQq",   "A-Z", "a-z",
                                         "a-Z", "A-#", "A-Z:\\.", "YyNn"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int width = 1 + data[0] % kCols;
  const std::string_view classSpec = kClasses[data[1] % std::size(kClasses)];
  const int column = 1 + data[2] % (kCols - width + 1);
  const std::vector<std::string> parts = fuzz::SplitParts(data + 3, size - 3, 2);
  TempBbs bbs;
  State& s = bbs.s();
  fuzz::PushKeys(fuzz::KeyScript(parts[1]));
  fuzz::PushKeys({key::kEnter});
  std::string field = PadRight(parts[0], static_cast<std::size_t>(width));
  s.con.SetPages(3, 3);
  s.con.Locate(12, column);
  std::string result;
  bool returned = false;
  fuzz::RunToEnd([&] {
    result = KeyIn(s, classSpec, field, {{7, 1}, 3, 3});
    returned = true;
  });
  if (returned && (field.size() != static_cast<std::size_t>(width) || result != TrimRight(field)))
    std::abort();
  return 0;
}
