// What the fuzz targets share: an input cut into parts, key scripts, the
// small BBS most targets start from, and a guard that ends a screen when its
// keys run out or it ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/scripted_device.h"
#include "shell/startup.h"
#include "support/temp_bbs.h"

namespace fuzz {

// The line between the parts of an input that stands for several files.
inline constexpr std::string_view kPartSeparator = "\n==part==\n";

// The input cut at the separator into exactly count parts: missing parts are
// empty, and the last part keeps any further separators.
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// A key script: every byte is the key of its code, except that a NUL byte
// and the byte after it are the extended key of that scan code, as a DOS
// keyboard delivers it (0 then 72 is Up, -72).
std::vector<KeyCode> KeyScript(std::string_view bytes);
void PushKeys(const std::vector<KeyCode>& keys);

// The BBS the targets start from: a configuration naming C:\BBS\ and the
// three catalogue lists, three areas (the third on CD-ROM) with their listing
// and files directories, and an empty master database.
void WriteStandardBbs(TempBbs& bbs);
// The configuration items of that BBS (items 1 to 10).
std::vector<std::string> StandardConfigItems();
// Its areas.
std::vector<TempBbs::Area> StandardAreas();

// Writes record n of the three data files: an on-line file of the area in
// C:\FILES\GAMES\ with a one-line description.
void WriteRecord(State& s, std::int32_t n, std::int16_t area, const std::string& name);

// Runs a screen or job until it returns, runs out of keys or ends the
// program (a data file error does that): all three are fine for an input.
template <typename F>
void RunToEnd(F&& run) {
  try {
    run();
  } catch (const scripted::ScriptExhausted&) {
  } catch (const scripted::ProgramEnded&) {
  }
}

// Runs one start-up cycle (which may end the program over a damaged file),
// then the screen or job with the keys; false when the cycle did not start.
template <typename F>
bool RunInCycle(State& s, const std::vector<KeyCode>& keys, F&& run) {
  bool ready = false;
  RunToEnd([&] { ready = PrepareStartupCycle(s); });
  if (!ready) return false;
  scripted::Current().keys.clear();
  PushKeys(keys);
  RunToEnd(run);
  return true;
}

}  // namespace fuzz
