#include "editor/master_editor.h"

#include <algorithm>
#include <cstdint>

#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/add_commands.h"
#include "editor/edit_record.h"
#include "editor/form_drawing.h"
#include "editor/long_name_line.h"
#include "editor/search_command.h"
#include "maintenance/sort_window.h"
#include "platform/cp437.h"
#include "store/areas.h"
#include "store/database.h"

namespace {

void SetColors(State& s, const ColorPair& c) {
  s.con.SetColors(c.fg, c.bg);
}

// The empty form on page 3 and the form with its key window on page 2.
void DrawForm(State& s) {
  const ColorPair& normal = s.cfg.Window1Colors.normal;
  DrawWindow(s.con, 3, 2, 76, 16, normal.fg, normal.bg, FrameStyle::doubleLine, 2, 1);
  SetColors(s, normal);
  PrintAt(s.con, 3, 3, "╡ Corvantile ╞"_cp);
  PrintAt(s.con, 3, 42, "╡ Record            of            ╞"_cp);
  for (const FormField& f : FormFields()) PrintAt(s.con, f.labelRow, f.labelColumn, f.label);
  s.con.CopyPage(2, 3);
  ShowMemoryFigures(s, s.cfg.BarColors.highlight);
  s.con.SetPages(3, 3);
  const ColorPair& help = s.cfg.HelpWindowColors.normal;
  DrawWindow(s.con, 19, 2, 76, 3, help.fg, help.bg, FrameStyle::doubleLine, 2, 3);
  SetColors(s, help);
  PrintAt(s.con, 19, 3, "╡ Active Keys ╞"_cp);
  s.con.SetPages(2, 2);
}

void ShowBrowseKeys(State& s) {
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 13, true,
              {"↑"_cp, "-Prev, ", "↓"_cp, "-Next, ", "A", "dd, ", "D", "elete, ", "E", "dit, ", "I",
               "mport, ", "S", "earch, ", "Q", "uit."});
}

// The shown record's values; blanks while the database is empty.
void ShowRecordValues(State& s) {
  const ColorPair& high = s.cfg.Window1Colors.highlight;
  SetColors(s, high);
  s.con.Locate(3, 51);
  s.con.Print(SizeText(s.editor.position));
  s.con.Locate(3, 65);
  s.con.Print(SizeText(s.db.indexCount));
  bool empty = s.db.indexCount <= 0;
  PrintValue(s, 4, kValueColumn, empty ? "" : s.editor.area.description, 64);
  PrintValue(s, 5, kValueColumn, empty ? "" : s.editor.master.path, 64);
  std::string name = IsDeletedName(s.editor.master.name) ? "Deleted!    " : s.editor.master.name;
  PrintValue(s, 6, kValueColumn, empty ? "" : name, 12);
  PrintValue(s, 6, 43, empty ? "" : std::string(1, s.editor.master.availability), 1);
  s.con.Locate(6, 66);
  s.con.Print(empty ? std::string(10, ' ') : SizeText(s.editor.master.size));
  PrintDescriptionLines(s, empty ? "" : s.editor.description.text);
  ShowLongNameLine(s, s.editor.master, empty);
}

void DeleteShownRecord(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 15, 54, 7, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.Locate(13, 17);
  PrintPieces(s.con, w2, false, {"Are you sure you want to delete this record (", "Y", "/n)?"});
  s.con.SetPages(3, 3);
  if (ReadYesNo(s, {w2.normal, 3, 3})) {
    s.editor.index.name = DeletedName();
    s.editor.master.name = DeletedName();
    EndOnFileError(s, WriteIndex(s.db, s.editor.position, s.editor.index));
    // An entry naming a record far past the end is deleted on its own.
    if (IsMasterNumberInFile(s.db, s.editor.recordNumber)) {
      EndOnFileError(s, WriteMaster(s.db, s.editor.recordNumber, s.editor.master));
      EndOnFileError(s, WriteDescription(s.db, s.editor.recordNumber, s.editor.description));
    }
    s.screens.sortPending = true;
  }
  s.con.SetPages(2, 2);
}

void LeaveEditor(State& s) {
  s.con.SetPages(0, 2);
  s.con.ClearPage();
  s.con.SetPages(2, 2);
  if (s.screens.sortPending) {
    s.screens.underPage = 2;
    SortMasterFile(s);
  }
}

void StepUp(State& s) {
  std::int32_t& k = s.editor.position;
  if (--k < 1) k = s.db.indexCount;
  if (k < 1) k = 1;
}

void StepDown(State& s) {
  std::int32_t& k = s.editor.position;
  if (++k > s.db.indexCount) k = 1;
}

// Home, End, PgUp and PgDn: a jump that stops at the first or last record
// instead of wrapping round as the single steps do.
void JumpTo(State& s, std::int64_t target) {
  const std::int64_t last = std::max<std::int64_t>(s.db.indexCount, 1);
  s.editor.position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 1, last));
}

constexpr int kPageStep = 20;

// Acts on one key of the browser; false when the sysop leaves.
bool ActOnKey(State& s, KeyCode k) {
  // Delete, Edit and Search need a record: on an empty database they would
  // write records the index does not count, or search for ever.
  bool haveRecord = s.db.indexCount > 0;
  switch (k) {
    case key::kUp:
      StepUp(s);
      return true;
    case key::kDown:
      StepDown(s);
      return true;
    case key::kHome:
      JumpTo(s, 1);
      return true;
    case key::kEnd:
      JumpTo(s, s.db.indexCount);
      return true;
    case key::kPgUp:
      JumpTo(s, std::int64_t{s.editor.position} - kPageStep);
      return true;
    case key::kPgDn:
      JumpTo(s, std::int64_t{s.editor.position} + kPageStep);
      return true;
    case key::kEsc:
    case 'Q':
    case 'q':
      return false;
    case 'A':
    case 'a':
      AddNewFiles(s);
      return true;
    case 'I':
    case 'i':
      ImportAllAreas(s);
      return true;
    default:
      break;
  }
  if (haveRecord && (k == 'D' || k == 'd')) {
    DeleteShownRecord(s);
  } else if (haveRecord && (k == 'E' || k == 'e')) {
    EditRecord(s);
  } else if (haveRecord && (k == 'S' || k == 's')) {
    SearchRecords(s);
  } else {
    s.con.Beep();
  }
  return true;
}

// Reads IndexRecord k, the master and description record it stands for and
// the record's area into the editor's shown record.
void LoadShownRecord(State& s) {
  EndOnFileError(s, ReadIndex(s.db, s.editor.position, s.editor.index));
  s.editor.recordNumber = RecordNumberOf(s.editor.index);
  EndOnFileError(s, ReadMaster(s.db, s.editor.recordNumber, s.editor.master));
  EndOnFileError(s, ReadDescription(s.db, s.editor.recordNumber, s.editor.description));
  std::int16_t area = s.editor.index.area;
  if (area == 0) {
    s.editor.area.filesPath = PadRight("None", 64);
    s.editor.area.description = PadRight("None", 64);
  } else if (area < 0 || area > s.db.areaCount) {
    // A damaged index entry: there is no such area record to read.
    s.editor.area.filesPath = std::string(64, ' ');
    s.editor.area.description = std::string(64, ' ');
    s.editor.area.cdRom = '0';
  } else {
    AreaRecord record;
    EndOnFileError(s, ReadArea(s.db, area, record));
    s.editor.area = DecodeCurrentArea(record);
  }
}

void StartEditor(State& s) {
  s.con.SetPages(1, 1);
  s.screens.sortPending = false;
  s.editor = EditorState{};
  DrawForm(s);
  s.editor.position = 1;
}

}  // namespace

void RunMasterEditor(State& s) {
  StartEditor(s);
  for (;;) {
    ShowBrowseKeys(s);
    LoadShownRecord(s);
    ShowRecordValues(s);
    if (s.db.indexCount <= 0 && OfferImport(s)) {
      s.editor.position = 1;
      continue;
    }
    s.con.SetPages(2, 2);
    KeyCode k = GetKey(s, {{15, 1}, 2, 2});
    ShowMemoryFigures(s, s.cfg.BarColors.highlight);
    if (!ActOnKey(s, k)) break;
  }
  LeaveEditor(s);
}
