/*
 * Runs a key loop over a working copy of an area, kept apart from the record until the sysop
 * commits. Stepping replaces that copy and redraws both fields. Enter carries it into the record
 * held in memory, which the form saves later, whereas E writes the area record to disk at once
 * through RewriteAreaText. A path rewrite also leaves globalChangePending and oldPath in the
 * editor state, for the pass that runs after the record is saved.
 */
#include "editor/area_choice.h"

#include <string>

#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/form_drawing.h"
#include "platform/cp437.h"
#include "store/areas.h"
#include "store/database.h"

namespace {

// The area shown during the choice, decoded as DecodeCurrentArea does.
struct ChosenArea {
  int number = 0;
  std::string description, filesPath;
  char cdRom = '0';
};

// Number 0 stands for no area and has no record in the file. Both texts are padded to 64 so that
// they fill the form fields just as loaded ones do.
ChosenArea NoArea() {
  return {0, PadRight("None", 64), PadRight("None", 64), '0'};
}

ChosenArea LoadChosen(State& s, int number) {
  // Area records are numbered from 1, so 0 has to be answered before ReadArea is asked for a
  // record.
  if (number == 0) return NoArea();
  AreaRecord record;
  EndOnFileError(s, ReadArea(s.db, number, record));
  return {number, PadRight(record.Text(AreaField::description), 64),
          PadRight(record.Text(AreaField::filesPath), 64), record.cdRom()};
}

// The record's own area, as the browser loaded it into CurrentArea.
ChosenArea StartingArea(const State& s) {
  if (s.editor.index.area == 0) return NoArea();
  return {s.editor.index.area, s.editor.area.description, s.editor.area.filesPath,
          s.editor.area.cdRom};
}

void ShowChoiceKeys(State& s, bool pathField) {
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 10, true,
              {"↑"_cp, "-Prev, ", "↓"_cp, "-Next, ", "ENTER", "-Select, or ", "E",
               pathField ? "dit the path." : "dit the area description."});
}

void AssignChosen(State& s, const ChosenArea& chosen, bool pathField) {
  // Both sides are trimmed so that paths differing only in their trailing padding count as equal.
  if (TrimRight(chosen.filesPath) != TrimRight(s.editor.master.path)) {
    s.editor.changesMade = true;
    s.editor.master.path = PadRight(chosen.filesPath, 64);
    s.editor.index.area = static_cast<std::int16_t>(chosen.number);
  }
  if (IsCdRomArea(chosen.cdRom)) s.editor.master.availability = '@';
  if (pathField) {
    PrintValue(s, 5, kValueColumn, chosen.filesPath, 64);
  } else {
    PrintValue(s, 4, kValueColumn, chosen.description, 64);
  }
}

// Stores a text into a field of the chosen area's record and writes it. The
// record is read afresh so every other byte goes back as the file holds it.
void RewriteAreaText(State& s, int area, std::string_view text, AreaField field) {
  AreaRecord record;
  EndOnFileError(s, ReadArea(s.db, area, record));
  StoreAreaText(record, PadRight(text, 64), field);
  EndOnFileError(s, WriteArea(s.db, area, record));
}

void RewriteDescription(State& s, const ChosenArea& chosen) {
  std::string result = EditFormText(s, 4, kValueColumn, chosen.description, "ALL");
  // An empty result means the edit was given up: the area record stays untouched and the old text
  // is printed back over the field. The accepted text goes straight to the area file, not into the
  // master record, so changesMade is left alone.
  if (!result.empty()) {
    RewriteAreaText(s, chosen.number, result, AreaField::description);
    PrintValue(s, 4, kValueColumn, result, 64);
  } else {
    PrintValue(s, 4, kValueColumn, chosen.description, 64);
  }
}

void ShowPathNote(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.Locate(11, 18);
  PrintPieces(s.con, w2, true, {"NOTE ", " - Path changes are made by file area.  All"});
  PrintLines(s.con, 12, 18,
             {"paths for files in this area will be changed     ",
              "GLOBALY as well as the path entry for this area  ",
              "in PB's FILECFG.PRO.  To make new file areas,    ",
              "use the File Area Configuraton Option.           "});
  s.con.Locate(16, 19);
  PrintPieces(s.con, w2, false, {"╡ "_cp, "Press Any Key", " ╞"_cp});
  s.con.SetPages(3, 3);
  s.con.Beep();
  GetKey(s, {w2.normal, 3, 3});
}

void RewritePath(State& s, const ChosenArea& chosen) {
  ShowPathNote(s);
  // Taken before the edit because master.path is overwritten below, while the pass still needs the
  // former path.
  std::string oldPath = PadRight(s.editor.master.path, 64);
  std::string result = EditFormText(s, 5, kValueColumn, oldPath, "ALL");
  if (!result.empty()) {
    RewriteAreaText(s, chosen.number, result, AreaField::filesPath);
    s.editor.master.path = PadRight(result, 64);
    s.editor.changesMade = true;
    // A second rewrite before the save keeps the path the records still
    // carry on disk, so the pass moves them to the latest path.
    if (!s.editor.globalChangePending) s.editor.oldPath = oldPath;
    // Has to follow the test above: set any earlier, the flag would make that test fail and
    // oldPath would never be recorded.
    s.editor.globalChangePending = true;
  }
  // master.path now holds either the new path or, after an empty result, the former one, so one
  // print serves both cases.
  PrintValue(s, 5, kValueColumn, s.editor.master.path, 64);
}

}  // namespace

void ChooseArea(State& s, bool pathField) {
  ShowChoiceKeys(s, pathField);
  ChosenArea chosen = StartingArea(s);
  const ColorPair& high = s.cfg.Window1Colors.highlight;
  for (;;) {
    PrintValue(s, 4, kValueColumn, chosen.description, 64);
    PrintValue(s, 5, kValueColumn, chosen.filesPath, 64);
    KeyCode k = GetKey(s, {high, 2, 2});
    if (k == key::kUp || k == key::kDown) {
      // The numbers form a ring with 0 in it. With 12 areas, Up from 0 gives -1 and wraps to 12,
      // and Down from 12 gives 13 and wraps to 0. Without areas both keys come back to 0.
      int n = chosen.number + (k == key::kUp ? -1 : 1);
      if (n < 0) n = s.db.areaCount;
      if (n > s.db.areaCount) n = 0;
      chosen = LoadChosen(s, n);
    } else if (k == key::kEnter) {
      AssignChosen(s, chosen, pathField);
      return;
    } else if ((k == 'E' || k == 'e') && chosen.number >= 1 && chosen.number <= s.db.areaCount) {
      // The starting number comes unchecked from the index record, so the upper bound in the
      // condition also keeps a number past areaCount from reaching RewriteAreaText.
      if (pathField) {
        RewritePath(s, chosen);
      } else {
        RewriteDescription(s, chosen);
      }
      return;
    } else {
      s.con.Beep();  // Esc included; E on "None" has no area record to rewrite
    }
  }
}
