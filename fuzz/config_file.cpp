// CORVANTI.CNF as a hand editor may leave it: the input is the file. The
// start-up cycle loads it and draws the main screen in its colours; the lists
// write the catalogue lists it names and read its F'Req file; the general
// configuration editor shows every item. A loaded file, saved and loaded
// again, must give the same items (up to trailing blanks, which every reader
// of an item removes).
#include "store/config_file.h"

#include <cstdlib>

#include "config/general_config.h"
#include "lists/lists_menu.h"
#include "shell/startup.h"
#include "store/records.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

void CheckSaveAndReloadKeepTheItems(State& s) {
  const Config loaded = s.cfg;
  if (SaveConfig(s.cfg, s.dos) != 0) return;
  LoadConfig(s.cfg, s.dos);
  for (int i = 1; i <= kConfigItems; ++i)
    if (TrimRight(s.cfg.item[i]) != TrimRight(loaded.item[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TempBbs bbs;
  fuzz::WriteStandardBbs(bbs);
  bbs.WriteFile("CORV/CORVANTI.CNF", std::string(reinterpret_cast<const char*>(data), size));
  State& s = bbs.s();
  bool ready = false;
  fuzz::RunToEnd([&] { ready = PrepareStartupCycle(s); });
  if (!ready) return 0;  // the first-run set-up ran instead: its keys ran out
  fuzz::PushKeys({'5', 'n', 'n', 'n', key::kEsc});
  fuzz::RunToEnd([&] { RunListsMenu(s); });
  fuzz::PushKeys({key::kDown, key::kDown, key::kEnter, key::kEsc, key::kEsc, 'n'});
  fuzz::RunToEnd([&] { GeneralConfigEditor(s); });
  fuzz::RunToEnd([&] { CheckSaveAndReloadKeepTheItems(s); });
  return 0;
}
