// A FILES.BBS listing as another BBS package writes it: the input is the
// file, optionally followed by the part separator and a key script for the
// review (support/fuzz_support.h) in place of accepting every file. Both
// passes of adding from a listing run on it twice: as the import of an area
// (collecting every new file) and interactively from the master file editor
// (reviewing each one, the duplicate check, then writing the new records).
#include "adding/add_files.h"
#include "editor/master_editor.h"
#include "store/areas.h"
#include "store/database.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

// Records the index knows, two of them sharing the first four characters of
// listed names so that the duplicate check has older versions to show.
void AddKnownRecords(State& s) {
  const char* names[] = {"KNOWN.ZIP", "GAME1.ZIP", "FULL.ARJ"};
  for (std::int32_t n = 1; n <= 3; ++n) fuzz::WriteRecord(s, n, 1, names[n - 1]);
}

void ImportArea(State& s, int area) {
  AddingRun run;
  AreaRecord record;
  EndOnFileError(s, ReadArea(s.db, area, record));
  run.area = DecodeCurrentArea(record);
  run.kind = AddKind::areaImport;
  run.source = AddSource::listing;
  AddFiles(s, run);
}

// Add from the listing in C:\BBS\GAMES, then the review keys (Enter for
// every file when there are none), then leave.
std::vector<KeyCode> InteractiveKeys(const std::vector<KeyCode>& review) {
  std::vector<KeyCode> keys = {'a', 'f', key::kCtrlEnd};
  for (char c : std::string_view("C:\\BBS\\GAMES\r")) keys.push_back(static_cast<KeyCode>(c));
  if (review.empty())
    keys.insert(keys.end(), 40, key::kEnter);
  else
    keys.insert(keys.end(), review.begin(), review.end());
  for (KeyCode k : {KeyCode{' '}, KeyCode{'q'}}) keys.push_back(k);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  TempBbs bbs;
  fuzz::WriteStandardBbs(bbs);
  bbs.WriteFile("BBS/GAMES/FILES.BBS", parts[0]);
  for (const char* file : {"BBS/GAMES/GAME.ZIP", "BBS/GAMES/FULL.ZIP", "BBS/GAMES/README.TXT"})
    bbs.WriteFile(file, "listed file");
  State& s = bbs.s();
  if (!fuzz::RunInCycle(s, {}, [&] { AddKnownRecords(s); })) return 0;
  fuzz::RunInCycle(s, {}, [&] { ImportArea(s, 1); });
  fuzz::RunInCycle(s, InteractiveKeys(fuzz::KeyScript(parts[1])), [&] { RunMasterEditor(s); });
  return 0;
}
