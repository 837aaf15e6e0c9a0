// A FILES.BBS listing as another BBS package writes it: the input is the
// file. Both passes of adding from a listing run on it twice: as the import
// of an area (collecting every new file) and interactively from the master
// file editor (reviewing each one, accepting it after the duplicate check,
// then writing the new records).
#include "adding/getf200.h"
#include "editor/mast200.h"
#include "store/areas.h"
#include "support/fuzz_support.h"

namespace {

// Records the index knows, two of them sharing the first four characters of
// listed names so that the duplicate check has older versions to show.
void AddKnownRecords(State& s) {
  const char* names[] = {"KNOWN.ZIP", "GAME1.ZIP", "FULL.ARJ"};
  for (std::int32_t n = 1; n <= 3; ++n) fuzz::WriteRecord(s, n, 1, names[n - 1]);
}

void ImportArea(State& s, int area) {
  ReadArea(s, area);
  LoadCurrentArea(s);
  s.adding.kind = AddKind::areaImport;
  s.adding.source = AddSource::listing;
  AddFiles(s);
}

std::vector<KeyCode> InteractiveKeys() {
  std::vector<KeyCode> keys = {'a', 'f', key::kCtrlEnd};
  for (char c : std::string_view("C:\\BBS\\GAMES\r")) keys.push_back(static_cast<KeyCode>(c));
  keys.insert(keys.end(), 40, key::kEnter);
  for (KeyCode k : {KeyCode{' '}, KeyCode{'q'}}) keys.push_back(k);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TempBbs bbs;
  fuzz::WriteStandardBbs(bbs);
  bbs.WriteFile("BBS/GAMES/FILES.BBS", std::string(reinterpret_cast<const char*>(data), size));
  for (const char* file : {"BBS/GAMES/GAME.ZIP", "BBS/GAMES/FULL.ZIP", "BBS/GAMES/README.TXT"})
    bbs.WriteFile(file, "listed file");
  State& s = bbs.s();
  if (!fuzz::RunInCycle(s, {}, [&] { AddKnownRecords(s); })) return 0;
  fuzz::RunInCycle(s, {}, [&] { ImportArea(s, 1); });
  fuzz::RunInCycle(s, InteractiveKeys(), [&] { RunMasterEditor(s); });
  return 0;
}
