// The text of a documentation member or a description: the input is the
// text, then optionally the part separator and a key script (support/
// fuzz_support.h). The text viewer loads it (Ctrl+Z, tabs, CR, long lines,
// the limit of 800 lines of 80 columns) and the keys move and mark lines
// until Esc; the marked text becomes a description in the description
// editor, and the text itself becomes one as the description import takes
// it from a FILE_ID.DIZ; the same keys then edit both descriptions.
#include <cstdlib>

#include "adding/description_import_lines.h"
#include "editor/description_text.h"
#include "store/records.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"
#include "viewer/text_viewer.h"

namespace {

// Edits a description with the keys until they run out or end the editor;
// the text keeps its 495 characters and the cursor stays on the text.
void EditWithKeys(std::string text, const std::vector<KeyCode>& keys) {
  DescriptionEdit edit{PadRight(text, kDescriptionTextLength)};
  for (KeyCode k : keys) {
    if (ApplyDescriptionKey(edit, k) == DescriptionKeyResult::finished) break;
    if (edit.text.size() != static_cast<std::size_t>(kDescriptionTextLength) || edit.line < 1 ||
        edit.line > kDescriptionLines || edit.pos < 1 || edit.pos > kDescriptionLineWidth)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  std::vector<KeyCode> keys = fuzz::KeyScript(parts[1]);
  TempBbs bbs;
  State& s = bbs.s();
  const std::string member = s.scratchDir + "/README.TXT";
  bbs.WriteFile(".scratch/README.TXT", parts[0]);
  fuzz::PushKeys(keys);
  fuzz::PushKeys({key::kEsc});
  std::string marked;
  fuzz::RunToEnd([&] { marked = ViewTextFile(s, member, 7, 1, 3, 3, 1); });
  if (marked.size() > static_cast<std::size_t>(kDescriptionTextLength)) std::abort();
  EditWithKeys(marked, keys);

  std::string imported(512, ' ');
  FillDescriptionFromLines(SplitTextLines(parts[0], kDescriptionLines), imported);
  if (imported.size() != 512) std::abort();
  EditWithKeys(imported.substr(0, kDescriptionTextLength), keys);
  return 0;
}
