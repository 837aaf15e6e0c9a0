/*
 * Shows the main menu, moves a highlight over its rows and runs the chosen item. MainMenu has
 * DrawMenu paint the window once, then repaints single rows through PrintItem as the arrow keys
 * change the current item. Enter hands the number to Dispatch, which calls the screen or job.
 * Items count from 1: item n takes its text from kItems[n - 1] and stands on row n + 8, so item 8
 * is on row 16.
 */
#include "shell/main_menu.h"

#include <array>
#include <string_view>

#include "config/area_editor.h"
#include "config/general_config.h"
#include "console/key_reader.h"
#include "console/quit.h"
#include "console/state.h"
#include "console/windows.h"
#include "copy_move/copy_move_screen.h"
#include "editor/master_editor.h"
#include "lists/lists_menu.h"
#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "platform/cp437.h"

namespace {

// Each text is blank-padded to 37 characters, which fills the 39-column window between its frames
// and makes the highlight equally wide on every row.
constexpr std::array<std::string_view, 8> kItems = {
    " Create/Add To/Edit/View Master File ", " Make ALL/ONLINE/OFFLINE/FILES Lists ",
    " Copy/Move File(s) To BBS Directory  ", "      BBS General Configuration      ",
    "       File Area Configuration       ", "        Re-Create Index File         ",
    "        Sort The Master File         ", "                Quit                 ",
};

void RunIndexRecreation(State& s) {
  // The progress window goes on page 3, with the menu's page 2 given as the page beneath it.
  s.screens.underPage = 2;
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 16, 52, 7, w2.fg, w2.bg, FrameStyle::doubleLine, 3, s.screens.underPage);
  PrintAt(s.con, 10, 19, "╡ Index Records ╞"_cp);
  s.con.SetPages(3, 3);
  RebuildIndex(s);
}

void Dispatch(State& s, int item) {
  switch (item) {
    case 1:
      RunMasterEditor(s);
      break;
    case 2:
      RunListsMenu(s);
      break;
    case 3:
      CopyMoveFiles(s);
      break;
    case 4:
      GeneralConfigEditor(s);
      break;
    case 5:
      EditAreas(s);
      break;
    case 6:
      RunIndexRecreation(s);
      break;
    case 7:
      s.screens.underPage = 2;
      SortMasterFile(s);
      break;
    default:
      QuitProgram(s);
  }
}

void DrawMenu(State& s) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  DrawWindow(s.con, 8, 18, 39, 10, w1.normal.fg, w1.normal.bg, FrameStyle::doubleLine, 2, 1);
  PrintAt(s.con, 8, 19, "╡ Main Menu ╞"_cp);
  for (int item = 1; item <= 8; ++item) {
    s.con.Locate(item + 8, 19);
    s.con.Print(kItems[item - 1]);
  }
  s.con.SetColors(s.cfg.BarColors.normal.fg, s.cfg.BarColors.normal.bg);
  s.con.Locate(25, 1);
  s.con.Print("  ↑↓-Scroll  ENTER-Select  ESC-Quit  ALT+D-Dos Shell     "_cp);
  s.con.SetPages(2, 2);
}

void PrintItem(State& s, int item, const ColorPair& colors) {
  s.con.SetColors(colors.fg, colors.bg);
  s.con.Locate(item + 8, 19);
  s.con.Print(kItems[item - 1]);
}

}  // namespace

void MainMenu(State& s) {
  int current = 1;
  DrawMenu(s);
  const ColorSet& w1 = s.cfg.Window1Colors;
  for (;;) {
    // The current row is highlighted before the wait and set back to normal after it, so whichever
    // row the key leads to, no second row stays highlighted.
    PrintItem(s, current, w1.highlight);
    KeyCode k = GetKey(s, {{15, 0}, 2, 2});
    s.con.ShowCursor(false);
    PrintItem(s, current, w1.normal);
    if (k == key::kUp) {
      // The ends wrap round: Up on item 1 goes to 8, and Down on 8 goes to 1.
      current = current == 1 ? 8 : current - 1;
    } else if (k == key::kDown) {
      current = current == 8 ? 1 : current + 1;
    } else if (k == key::kEnter) {
      Dispatch(s, current);
      return;
    } else if (k == key::kEsc) {
      QuitProgram(s);
    } else {
      s.con.Beep();
    }
  }
}
