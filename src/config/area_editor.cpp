#include "config/area_editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "config/message_window.h"
#include "console/editing_help.h"
#include "console/error_window.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/global_path_change_screen.h"
#include "fsys/fsys.h"
#include "jobs/lists/lists.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/records.h"

namespace {

// The area record's items, numbered as the editor shows them.
constexpr int kDescription = 0, kListPath = 1, kFilesPath = 2, kCdRomFlag = 3;

struct AreaItemText {
  int row;
  std::string_view help;
  std::string_view charClass;
};

constexpr std::array<AreaItemText, 4> kAreaItems = {{
    {7, " This file areas description.                          ", "ALL"},
    {8, " The path & name of files list file for this area.     ", "ALL"},
    {9, " Path where the actual files for this area are found.  ", "ALL"},
    {10, " This area is a CD-ROM area?                           ", "YyNn"},
}};

constexpr int kItemColumn = 9;
constexpr int kTextWidth = 64;
// The largest area number the 16-bit count can hold.
constexpr int kMaxAreas = 32767;

bool SettingsMissing(const State& s) {
  return s.cfg.SoftwareName.empty() || IsBlankText(s.cfg.item[7]);
}

void ShowSettingsMissing(State& s) {
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  DrawMessageWindow(s, 2, 1, "The BBS SOFTWARE and BBS DIRECTORY items of the ",
                    "Corvantile configuration must be set before you ",
                    "can use this option.                            ");
  PrintAt(s.con, 15, 34, normal, "Press Any Key...");
  s.con.Beep();
  s.con.SetPages(2, 2);
  GetKey(s, {normal, 2, 2});
  s.con.SetPages(1, 1);
}

// areaCount as the file holds it. After an edit that wrote nothing this also
// takes back an area that was counted in advance but never written.
void CountAreasInFile(State& s) {
  s.db.areaCount =
      static_cast<std::int16_t>(std::min<std::int64_t>(s.db.areaFile.RoundedCount(), kMaxAreas));
}

// The editor's own handle on the area file (created empty when missing);
// false, after saying why, when the file cannot be opened or created.
bool OpenEditorHandle(State& s) {
  const std::string path = AreaFilePath(s.cfg);
  int error = s.db.areaFile.Open(HostPathOf(s.dos, path), path, kAreaLength);
  if (error != 0) {
    ShowErrorWindow(s, std::string("╡ File Error ╞"_cp), "Can't open or create " + path + ":",
                    std::string(std::strerror(error)) + ".");
    s.con.SetPages(1, 1);
    return false;
  }
  CountAreasInFile(s);
  return true;
}

void DrawEditorScreen(State& s) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 3, 2, 76, 12, w1.normal.fg, w1.normal.bg, FrameStyle::doubleLine, 2, 1);
  PrintAt(s.con, 3, 3, "╡ FILECFG.PRO Configuration ╞"_cp);
  s.con.CopyPage(2, 3);
  DrawWindow(s.con, 15, 2, 76, 3, help.normal.fg, help.normal.bg, FrameStyle::doubleLine, 2, 3);
  PrintAt(s.con, 15, 3, "╡ Active Keys ╞"_cp);
  s.con.Locate(16, 9);
  PrintPieces(s.con, help, true,
              {"↑"_cp, "-Prev Rec, ", "↓"_cp, "-Next Rec, ", "A", "dd Record, ", "ENTER",
               "-Edit Rec, ", "ESC", "-Quit."});
  s.con.SetPages(2, 2);
  PrintAt(s.con, 5, 4, w1.normal, "File Area     of     Areas.");
  PrintAt(s.con, 7, 4, w1.normal, "Area:");
  PrintAt(s.con, 8, 4, w1.normal, "List:");
  PrintAt(s.con, 9, 4, w1.normal, "File:");
  PrintAt(s.con, 10, 4, w1.normal, "  CD:");
}

void ShowAreaNumbers(State& s, int r) {
  const ColorPair& highlight = s.cfg.Window1Colors.highlight;
  PrintAt(s.con, 5, 14, highlight, FormatNumber("###", r));
  PrintAt(s.con, 5, 21, highlight, FormatNumber("###", s.db.areaCount));
}

// The area record being shown or edited and its decoded texts. A new area
// starts as a copy of the area shown when it was added (every byte but its
// description), the first area of an empty file as zeros.
struct AreaEdit {
  AreaRecord record;
  CurrentArea shown;
};

// The item as the editor shows and offers it: 64 columns, or "Y"/"N".
std::string ItemValue(const AreaEdit& a, int item) {
  switch (item) {
    case kDescription:
      return a.shown.description;
    case kListPath:
      return a.shown.listPath;
    case kFilesPath:
      return a.shown.filesPath;
    default:
      return IsCdRomArea(a.shown.cdRom) ? "Y" : "N";
  }
}

void ShowItem(State& s, const AreaEdit& a, int item) {
  PrintAt(s.con, kAreaItems[item].row, kItemColumn, s.cfg.Window1Colors.highlight,
          ItemValue(a, item));
}

// Stores a typed value into the record and its decoded copy.
void StoreItem(AreaEdit& a, int item, const std::string& typed) {
  switch (item) {
    case kDescription:
      StoreAreaText(a.record, typed, AreaField::description);
      a.shown.description = PadRight(typed, kTextWidth);
      break;
    case kListPath: {
      std::string path = UpperCase(typed);
      StoreAreaText(a.record, path, AreaField::listPath);
      a.shown.listPath = PadRight(path, kTextWidth);
      break;
    }
    case kFilesPath: {
      std::string path = NormalizeDirectory(typed);
      StoreAreaText(a.record, path, AreaField::filesPath);
      a.shown.filesPath = PadRight(path, kTextWidth);
      break;
    }
    default: {
      char flag = std::toupper(static_cast<unsigned char>(typed[0])) == 'Y' ? '1' : '0';
      a.record.bytes[kAreaCdRomOffset] = static_cast<std::uint8_t>(flag);
      a.shown.cdRom = flag;
    }
  }
}

// A files path that fills all 64 columns without a closing backslash has no
// room for one: the area texts are read back cut to 64 characters.
bool NoRoomForBackslash(int item, const std::string& typed) {
  return item == kFilesPath && typed.size() >= static_cast<std::size_t>(kTextWidth) &&
         typed.back() != '\\';
}

// Offers one item for editing; true when it was given a new value.
bool EditItem(State& s, AreaEdit& a, int item) {
  const AreaItemText& text = kAreaItems[item];
  PrintAt(s.con, 25, 1, s.cfg.BarColors.normal, text.help);
  s.con.CopyPage(2, 3);
  ShowEditingHelp(s);
  const ColorPair& highlight = s.cfg.Window1Colors.highlight;
  std::string field = ItemValue(a, item);
  std::string typed;
  for (;;) {
    s.con.Locate(text.row, kItemColumn);
    typed = KeyIn(s, text.charClass, field, {Reversed(highlight), 3, 3});
    if (!NoRoomForBackslash(item, typed)) break;
    s.con.Beep();
    field = typed;
  }
  if (item == kListPath && !typed.empty()) {
    const ListsInput in{s.db, s.dos, s.cfg, s.HomePath()};
    const std::string conflict = ListingPathConflict(in, TrimRight(UpperCase(typed)));
    if (!conflict.empty()) {
      ShowErrorWindow(s, "Not a listing path",
                      TrimRight(UpperCase(typed)) + " is " + conflict + ".",
                      "The listing path is left as it was.");
      typed.clear();
    }
  }
  if (!typed.empty()) StoreItem(a, item, typed);
  s.con.SetPages(2, 2);
  ShowItem(s, a, item);
  return !typed.empty();
}

// The four items in order; writes the area once at the end when anything
// was entered, then offers to move the records of a changed files path
// along (a new area has no records yet). True when the record was written.
bool EditArea(State& s, AreaEdit& a, int r, bool addMode) {
  if (addMode) StoreAreaText(a.record, "", AreaField::description);
  const std::string oldFilesPath = addMode ? "" : a.shown.filesPath;
  bool changed = false;
  for (int item = kDescription; item <= kCdRomFlag; ++item)
    if (EditItem(s, a, item)) changed = true;
  if (!changed) return false;
  EndOnFileError(s, WriteArea(s.db, r, a.record));
  OfferAreaPathChange(s, oldFilesPath, a.shown.filesPath);
  return true;
}

void BrowseAreas(State& s) {
  AreaEdit a;
  int r = 1;
  for (;;) {
    if (r == 0) r = 1;
    PrintAt(s.con, 25, 1, s.cfg.BarColors.normal, std::string(56, ' '));
    ShowAreaNumbers(s, r);
    if (s.db.areaCount >= r) EndOnFileError(s, ReadArea(s.db, r, a.record));
    a.shown = DecodeCurrentArea(a.record);
    for (int item = kDescription; item <= kCdRomFlag; ++item) ShowItem(s, a, item);
    KeyCode k = GetKey(s, {{15, 0}, 2, 2});
    s.con.SetPages(2, 2);
    if (k == key::kUp) {
      r = r == 1 ? s.db.areaCount : r - 1;
    } else if (k == key::kDown) {
      r = r + 1 > s.db.areaCount ? 1 : r + 1;
    } else if (k == key::kEnter) {
      if (s.db.areaCount == 0) s.db.areaCount = 1;
      if (!EditArea(s, a, r, false)) CountAreasInFile(s);
    } else if ((k == 'A' || k == 'a') && s.db.areaCount == kMaxAreas) {
      s.con.Beep();
    } else if (k == 'A' || k == 'a') {
      const int shown = r;
      a.shown.description = std::string(kTextWidth, ' ');
      r = s.db.areaCount + 1;
      s.db.areaCount = static_cast<std::int16_t>(r);
      ShowAreaNumbers(s, r);
      if (!EditArea(s, a, r, true)) {
        CountAreasInFile(s);
        r = shown;
      }
    } else if (k == key::kEsc) {
      return;
    }
  }
}

}  // namespace

void EditAreas(State& s) {
  s.con.SetPages(1, 1);
  if (SettingsMissing(s)) {
    ShowSettingsMissing(s);
    return;
  }
  if (!OpenEditorHandle(s)) return;
  DrawEditorScreen(s);
  BrowseAreas(s);
  s.db.areaFile.Close();
}
