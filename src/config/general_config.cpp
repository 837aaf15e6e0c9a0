/*
 * Shows the configuration items on one screen, lets the user edit them in place and writes the
 * configuration file on leaving if something was changed. GeneralConfigEditor runs the item loop:
 * Enter goes through EditItem to KeyIn or ColorSetup, Esc through Leave, which can refuse. Page 1
 * supplies the background, page 2 holds the finished screen, editing happens on a copy on page 3
 * and warnings go to page 0, so closing an overlay is a change of page. Edits go straight into
 * s.cfg, so leaving unsaved does not undo them in memory.
 */
#include "config/general_config.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "config/colour_setup.h"
#include "config/message_window.h"
#include "console/editing_help.h"
#include "console/error_window.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "jobs/lists/lists.h"
#include "platform/cp437.h"
#include "store/records.h"

namespace {

struct ItemText {
  std::string_view label;
  std::string_view help;
  int width;  // edited width; 0 for the colour set-up
};

// Indexed by item number minus 1, whereas s.cfg.item is indexed by the number itself.
constexpr std::array<ItemText, kConfigItems> kItemTexts = {{
    {"SysOp Name:", "The name of the BBS's Sysop.", 20},
    {"Bbs Name:", "The name of the BBS.", 20},
    {"Software:", "The name of the BBS Software w/o the version number.", 20},
    {"All List:", "Name of all files list created by Corvantile.", 12},
    {"On-Line List:", "Name of all on-line files list created by Corvantile.", 12},
    {"Off-Line List:", "Name of all off-line files list created by Corvantile.", 12},
    {"Bbs Directory:", "Full path to BBS directory.", 58},
    {"FREQ.TXT:", "Full path/name of file containing F'Reqable directories.", 58},
    {"F'Req Desc:", "Description for F'Reqable file areas.", 58},
    {"No-F'Req Desc:", "Description for Non-F'Reqable file areas.", 58},
    {"Color Set-Up:", "Set/Change color configuration.", 0},
}};

constexpr int kColorItem = 11;
constexpr int kShownItemWidth = 58;
constexpr int kItemColumn = 18;

int ItemRow(int item) {
  return item + 4;
}

// The label, ending in column 17 whatever its length.
void PrintLabel(State& s, int item, const ColorPair& colors) {
  // "SysOp Name:" has 11 characters and so starts at column 7; the limit of 14 keeps the start at
  // column 4 or later.
  std::string label = TrimRight(std::string(kItemTexts[item - 1].label.substr(0, 14)));
  PrintAt(s.con, ItemRow(item), kItemColumn - static_cast<int>(label.size()), colors, label);
}

// The first 58 characters of the item, blank-padded, from column 18.
void PrintItemText(State& s, int item) {
  const ColorPair& highlight = s.cfg.Window1Colors.highlight;
  s.con.SetColors(highlight.fg, highlight.bg);
  s.con.ShowCursor(false);
  s.con.Locate(ItemRow(item), kItemColumn);
  s.con.PrintLine(PadRight(s.cfg.item[item].substr(0, kShownItemWidth), kShownItemWidth));
}

// Padding to 56 columns erases a longer help text shown before; the longest, for FREQ.TXT, fills
// them exactly.
void PrintHelpLine(State& s, int item) {
  PrintAt(s.con, 25, 1, s.cfg.BarColors.normal,
          PadRight(std::string(kItemTexts[item - 1].help), 56));
}

int NextItem(int item) {
  return item == kConfigItems ? 1 : item + 1;
}
int PreviousItem(int item) {
  return item == 1 ? kConfigItems : item - 1;
}

// Items 4 to 6 name the catalogue lists (all, on-line, off-line).
constexpr int kFirstListItem = 4;
bool IsListItem(int item) {
  return item >= kFirstListItem && item < kFirstListItem + 3;
}

// Edits one text item; true when it was given a new text.
bool EditTextItem(State& s, int item) {
  std::string text = TrimRight(s.cfg.item[item]);
  // A longer text from a hand-edited file is offered whole.
  const std::size_t width = static_cast<std::size_t>(kItemTexts[item - 1].width);
  // KeyIn takes its field width from the length of this text, so the padding is what gives room to
  // type.
  if (text.size() < width) text = PadRight(text, static_cast<int>(width));
  const ColorPair& highlight = s.cfg.Window1Colors.highlight;
  std::string result = KeyIn(s, "ALL", text, {Reversed(highlight), 3, 3});
  // Esc and an emptied field both come back empty, so an item cannot be blanked here and keeps its
  // old text.
  if (result.empty()) return false;
  if (IsListItem(item)) {
    const std::string conflict =
        ListNameConflict(s.cfg, static_cast<ListKind>(item - kFirstListItem), result);
    if (!conflict.empty()) {
      ShowErrorWindow(s, "Not a list name", conflict, "The name is left as it was.");
      return false;
    }
  }
  s.cfg.item[item] = result.substr(0, kConfigLineWidth);
  // An accepted text counts as a change even if it equals the old one.
  return true;
}

// Enter on an item; true when something was changed.
bool EditItem(State& s, int item) {
  s.con.CopyPage(2, 3);
  ShowEditingHelp(s);
  s.con.ShowCursor(false);
  // KeyIn starts at the cursor, and the cursor belongs to the work page, so it is placed after
  // ShowEditingHelp has selected page 3.
  s.con.Locate(ItemRow(item), kItemColumn);
  bool changed = true;
  if (item == kColorItem) {
    // The colour line is stored before the windows are redrawn, so that the item shows it; the
    // redraw also puts the new colours on page 2.
    s.cfg.item[kColorItem] = ColorSetup(s);
    DrawConfigWindow(s);
    DrawConfigKeysWindow(s);
  } else {
    changed = EditTextItem(s, item);
  }
  s.con.SetPages(2, 2);
  PrintItemText(s, item);
  return changed;
}

int FirstBlankItem(const State& s) {
  for (int item = 1; item <= kConfigItems; ++item)
    if (IsBlankText(s.cfg.item[item])) return item;
  return 0;
}

// A warning over page 3 on page 0 with the two ways out; true for Esc.
bool WarnAndAskToLeave(State& s, std::string_view line1, std::string_view line2,
                       std::string_view line3, std::string_view goBack, std::string_view leave) {
  s.con.CopyPage(3, 0);
  DrawMessageWindow(s, 0, 3, line1, line2, line3);
  PrintAt(s.con, 15, 20, s.cfg.ErrorWindowColors.normal, goBack);
  PrintPieces(s.con, s.cfg.ErrorWindowColors, true, {"ESC", leave});
  s.con.Beep();
  s.con.SetPages(0, 0);
  return GetKey(s, {{15, 0}, 0, 0}) == key::kEsc;
}

bool ConfirmLeavingWithBlankItems(State& s) {
  return WarnAndAskToLeave(s, "No items in the configuration should be left    ",
                           "blank.  Refer to the documentation for further  ",
                           "assistance on configuring Corvanti.             ",
                           "Hit any key to go back or ", " to exit anyway. ");
}

// When CORVANTI.CNF cannot be written the old file stays as it was; the
// sysop may go back (and try again after making room) or leave unsaved.
bool ConfirmLeavingUnsaved(State& s, int error) {
  // The reason is cut to 46 characters, gets a period and is padded to 48, the width of the
  // neighbouring lines, so it stays inside the frame.
  std::string reason = PadRight(std::string(std::strerror(error)).substr(0, 46) + ".", 48);
  return WarnAndAskToLeave(s, "CORVANTI.CNF could not be written:              ", reason,
                           "The file on disk is unchanged.                  ",
                           "Hit any key to go back or ", " to exit unsaved.");
}

// Esc in the item loop; true when the editor ends.
bool Leave(State& s, bool changed) {
  // Blank items are asked about first, even without a change, and going back there skips the save.
  // When a failed save sends the user back, the caller's changed flag stays set, so the next Esc
  // tries to write again.
  if (FirstBlankItem(s) != 0 && !ConfirmLeavingWithBlankItems(s)) return false;
  if (!changed) return true;
  int error = SaveConfig(s.cfg, s.dos);
  return error == 0 || ConfirmLeavingUnsaved(s, error);
}

void LoadItems(State& s) {
  if (FileExists(s.dos, kConfigFileName)) {
    LoadConfig(s.cfg, s.dos);
    return;
  }
  // Without a file the items start blank, so Leave warns until they are filled; the colour item
  // gets its text from a visit to ColorSetup.
  for (int item = 1; item <= kConfigItems; ++item) s.cfg.item[item].clear();
}

}  // namespace

void DrawConfigWindow(State& s) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  s.con.CopyPage(1, 2);
  DrawWindow(s.con, 3, 2, 76, 15, w1.normal.fg, w1.normal.bg, FrameStyle::doubleLine, 2, 1);
  PrintAt(s.con, 3, 3, "╡ Corvantile Configuration ╞"_cp);
  for (int item = 1; item <= kConfigItems; ++item) {
    PrintLabel(s, item, w1.normal);
    PrintItemText(s, item);
  }
  s.con.CopyPage(2, 3);
  s.con.SetPages(3, 3);
}

void DrawConfigKeysWindow(State& s) {
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 20, 2, 76, 3, help.normal.fg, help.normal.bg, FrameStyle::doubleLine, 2, 3);
  PrintAt(s.con, 20, 3, "╡ Active Keys ╞"_cp);
  s.con.Locate(21, 15);
  PrintPieces(
      s.con, help, true,
      {"↑"_cp, "-Scroll Up, ", "↓"_cp, "-Scroll Dn, ", "ENTER", "-Edit Item, ", "ESC", "-Quit."});
  s.con.SetPages(2, 2);
}

void GeneralConfigEditor(State& s) {
  s.con.SetPages(1, 1);
  s.colorMenuEntry = 1;
  LoadItems(s);
  DrawConfigWindow(s);
  DrawConfigKeysWindow(s);
  int item = 1;
  bool changed = false;
  for (;;) {
    PrintLabel(s, item, s.cfg.Window1Colors.highlight);
    PrintHelpLine(s, item);
    KeyCode k = GetKey(s, {{15, 0}, 2, 2});
    // The label loses its highlight before the key is acted on, since item may change below and
    // page 2 would then keep two marked labels.
    PrintLabel(s, item, s.cfg.Window1Colors.normal);
    if (k == key::kUp) {
      item = PreviousItem(item);
    } else if (k == key::kDown) {
      item = NextItem(item);
    } else if (k == key::kEnter) {
      if (EditItem(s, item)) changed = true;
      // Moves on even when the edit was cancelled or refused.
      item = NextItem(item);
    } else if (k == key::kEsc) {
      if (Leave(s, changed)) return;
      // The refused exit left the warning's page 0 selected.
      s.con.SetPages(2, 2);
    } else {
      s.con.Beep();
    }
  }
}
