#include "config/first_run.h"

#include <array>
#include <string>
#include <string_view>

#include "config/area_editor.h"
#include "config/general_config.h"
#include "config/message_window.h"
#include "console/key_reader.h"
#include "console/quit.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "store/areas.h"
#include "store/config_file.h"

namespace {

// What the sysop chose at a set-up window.
enum class SetupChoice { create, configure };

// Waits for C (create), G when it is offered (the general configuration) or
// Esc (end the program); other keys beep.
SetupChoice WaitForChoice(State& s, bool configureOffered) {
  for (;;) {
    KeyCode k = GetKey(s, {{15, 0}, 3, 3});
    if (k == key::kEsc) QuitProgram(s);
    if (k == 'C' || k == 'c') return SetupChoice::create;
    if (configureOffered && (k == 'G' || k == 'g')) return SetupChoice::configure;
    s.con.Beep();
  }
}

void AskForConfigFile(State& s) {
  const ColorSet& error = s.cfg.ErrorWindowColors;
  DrawMessageWindow(s, 3, 1, "Corvantile configuration file not found!  The  ",
                    "configuration file must be located in the same ",
                    "directory as the Corvantile program.           ");
  s.con.Locate(15, 22);
  PrintPieces(s.con, error, true, {"C", "reate configuration files - ", "ESC", " to exit    "});
  s.con.Beep();
  s.con.SetPages(3, 3);
  WaitForChoice(s, false);
}

constexpr std::array<std::string_view, 6> kAreaFileText = {
    " does not exist.  Corvantile provides direct support for ProBoard's file ",
    " area configuration file FILECFG.PRO.  However, Corvantile supports other",
    " BBS software using the FILES.BBS files listings by allowing you to make ",
    " a FILECFG.PRO file in your BBS directory.  The file contains three items",
    " used by Corvantile; A file area description, the path to the FILES.BBS  ",
    " file for that file area, and the path to the actual files for that area.",
};

// The width of the window's text rows (columns 3 to 76).
constexpr std::size_t kAreaWindowText = 74;
constexpr std::string_view kFilePrefix = " The file ";

SetupChoice AskForAreaFile(State& s) {
  const ColorSet& error = s.cfg.ErrorWindowColors;
  DrawWindow(s.con, 4, 2, 76, 12, error.normal.fg, error.normal.bg, FrameStyle::doubleLine, 3, 1);
  // A long BBS directory is shortened inside, so the line ends at the frame.
  PrintAt(s.con, 6, 3, error.normal,
          std::string(kFilePrefix) +
              ShortenInside(AreaFilePath(s.cfg), kAreaWindowText - kFilePrefix.size()));
  for (int i = 0; i < 6; ++i) PrintAt(s.con, 7 + i, 3, error.normal, kAreaFileText[i]);
  // The way back from a mistyped BBS directory.
  PrintAt(s.con, 13, 3, error.normal,
          "     G opens the general configuration to correct the BBS directory.     ");
  PrintAt(s.con, 13, 8, error.highlight, "G");
  PrintAt(s.con, 14, 3, error.normal,
          "                Create a FILECFG.PRO file or ESC to exit.                ");
  PrintAt(s.con, 14, 19, error.highlight, "C");
  PrintAt(s.con, 14, 48, error.highlight, "ESC");
  s.con.Beep();
  s.con.SetPages(3, 3);
  return WaitForChoice(s, true);
}

}  // namespace

void FirstRunSetup(State& s) {
  if (!FileExists(s.dos, kConfigFileName)) {
    AskForConfigFile(s);
    GeneralConfigEditor(s);
    return;
  }
  if (!FileExists(s.dos, AreaFilePath(s.cfg))) {
    if (AskForAreaFile(s) == SetupChoice::configure) {
      GeneralConfigEditor(s);
      return;
    }
    // A BBS directory that does not exist yet is made first, level by level,
    // so that the area editor can create the file in it; when that fails,
    // the editor says why.
    MakeDirectoryChain(s.dos, s.cfg.BbsDirectory);
    EditAreas(s);
  }
}
