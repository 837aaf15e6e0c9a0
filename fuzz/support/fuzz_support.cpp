/*
 * Turns input bytes into parts and key codes, and builds the small BBS they act on. Targets lay
 * down the files with WriteStandardBbs first and may then add entries with WriteRecord. RunInCycle
 * in the header empties the key queue after the start-up and refills it through PushKeys.
 */
#include "fuzz_support.h"

#include "console/state.h"
#include "store/database.h"

namespace fuzz {

std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  // Stops after count - 1 cuts: with a count of 2, a second separator stays inside the last part.
  while (parts.size() + 1 < count) {
    std::size_t cut = rest.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut + kPartSeparator.size());
  }
  parts.emplace_back(rest);
  // Callers can index every part up to count - 1 without checking, even for an empty input.
  parts.resize(count);
  return parts;
}

std::vector<KeyCode> KeyScript(std::string_view bytes) {
  std::vector<KeyCode> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b != 0) {
      keys.push_back(static_cast<KeyCode>(b));
    } else if (i + 1 < bytes.size()) {
      // The unsigned cast keeps the result zero or negative for bytes above 127: 0x86 gives -134.
      // A NUL at the very end has no partner and adds no key.
      keys.push_back(static_cast<KeyCode>(-static_cast<unsigned char>(bytes[++i])));
    }
  }
  return keys;
}

void PushKeys(const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) scripted::Current().keys.push_back(k);
}

std::vector<std::string> StandardConfigItems() {
  return {"Sysop",      "Board",       "ProBoard",  "ALLFILES.TXT",
          "ONLINE.TXT", "OFFLINE.TXT", "C:\\BBS\\", "C:\\BBS\\FREQ.DIR"};
}

std::vector<TempBbs::Area> StandardAreas() {
  return {{"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
          {"Utilities", "C:\\BBS\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
          {"CD-ROM", "C:\\BBS\\CD\\FILES.BBS", "C:\\CD\\", '1'}};
}

void WriteStandardBbs(TempBbs& bbs) {
  bbs.WriteConfig(StandardConfigItems());
  bbs.WriteAreas(StandardAreas());
  for (const char* dir : {"BBS/GAMES", "BBS/UTILS", "BBS/CD", "FILES/GAMES", "FILES/UTILS", "CD"})
    bbs.MakeDir(dir);
  bbs.WriteFile("BBS/FREQ.DIR", "C:\\FILES\\GAMES\r\nC:\\CD\r\n");
  for (const char* file : {"CORV/CORVDATA.BBS", "CORV/DESCFILE.BBS", "CORV/CORVDATA.IDX"})
    bbs.WriteFile(file, "");
}

// The index entry points at master record n, so all three files use the same number.
void WriteRecord(State& s, std::int32_t n, std::int16_t area, const std::string& name) {
  const IndexRecord index{area, PadRight(name, 12), n};
  MasterRecord master;
  master.availability = '+';
  master.path = PadRight("C:\\FILES\\GAMES\\", 64);
  master.name = index.name;
  master.size = 100 * n;
  DescriptionRecord description;
  description.text = PadRight("A file", kDescriptionTextLength);
  EndOnFileError(s, WriteIndex(s.db, n, index));
  EndOnFileError(s, WriteMaster(s.db, n, master));
  EndOnFileError(s, WriteDescription(s.db, n, description));
}

}  // namespace fuzz
