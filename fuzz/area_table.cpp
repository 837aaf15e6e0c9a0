// FILECFG.PRO as another BBS package or a crash may leave it: the input is
// the file, optionally followed by the part separator and a key script for
// the area editor (support/fuzz_support.h) in place of its fixed keys. The
// start-up cycle counts its records; the master file editor shows the
// records' areas; the lists menu totals every area and writes each area's
// FILES.BBS at its listing path; the area editor steps through, shows and
// edits the records; the import reads every area's listing.
#include "config/area_editor.h"
#include "editor/master_editor.h"
#include "lists/lists_menu.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

// Three records in areas 1, 2 and 40, so that the editor reads area records.
void AddRecords(State& s) {
  const std::int16_t areas[] = {1, 2, 40};
  for (std::int32_t n = 1; n <= 3; ++n)
    fuzz::WriteRecord(s, n, areas[n - 1], "FILE" + std::to_string(n) + ".ZIP");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  TempBbs bbs;
  fuzz::WriteStandardBbs(bbs);
  bbs.WriteFile("BBS/GAMES/FILES.BBS", "NEW.ZIP      A new file\r\n");
  bbs.WriteFile("BBS/FILECFG.PRO", parts[0]);
  State& s = bbs.s();
  if (!fuzz::RunInCycle(s, {}, [&] { AddRecords(s); })) return 0;
  fuzz::RunInCycle(s, {key::kDown, 'e', key::kEsc, key::kDown, key::kDown, 'q'},
                   [&] { RunMasterEditor(s); });
  fuzz::RunInCycle(s, {'5', 'y', 'y', 'y', 'y', 'y', 'y', key::kEsc}, [&] { RunListsMenu(s); });
  const std::vector<KeyCode> keys = fuzz::KeyScript(parts[1]);
  const std::vector<KeyCode> fixedKeys = {key::kDown,  key::kDown, key::kUp, key::kEnter,
                                          key::kEnter, key::kEsc,  key::kEsc};
  fuzz::RunInCycle(s, keys.empty() ? fixedKeys : keys, [&] { EditAreas(s); });
  fuzz::RunInCycle(s, {'i', 'y', key::kEnter, key::kEnter, key::kEsc, 'q'},
                   [&] { RunMasterEditor(s); });
  return 0;
}
