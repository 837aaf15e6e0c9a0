#include "editor/edit_record.h"

#include <charconv>

#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/area_choice.h"
#include "editor/description_editor.h"
#include "editor/form_drawing.h"
#include "editor/global_path_change_screen.h"
#include "platform/cp437.h"
#include "platform/drives.h"
#include "store/database.h"

namespace {

// The form's fields, numbered in the order the cursor moves through them
// (6 is the description).
constexpr int kArea = 1, kPath = 2, kName = 3, kAvai = 4, kSize = 5;

void SetColors(State& s, const ColorPair& c) {
  s.con.SetColors(c.fg, c.bg);
}

void ShowSelectKeys(State& s) {
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 20, true,
              {"◄- ↑ ↓ -►"_cp, " Select, ", "ENTER", "-Edit, or ", "Q", "uit.          "});
}

void ShowHelpLine(State& s, int field) {
  SetColors(s, s.cfg.BarColors.normal);
  s.con.Locate(25, 1);
  s.con.Print(PadRight(FormFields()[field - 1].help, 57));
}

void ShowLabel(State& s, int field, const ColorPair& colors) {
  const FormField& f = FormFields()[field - 1];
  SetColors(s, colors);
  PrintAt(s.con, f.labelRow, f.labelColumn, f.label.substr(0, 5));
}

// The keys of the Name field: what a DOS file name is made of.
const std::string& NameKeys() {
  static const std::string keys = "A-#" + std::string(kDosNamePunctuation) + ".";
  return keys;
}

// Gives the record a new name. Its block, sealed to the old name, travels
// with it: the date it was added and its long name are kept; the hashes are
// dropped, as the new name may stand for another file (check --hash reads
// it again).
void RenameShownRecord(MasterRecord& master, const std::string& name) {
  if (name == master.name) return;
  std::optional<RecordExtension> block = ReadExtension(master);
  master.name = name;
  if (!block) return;
  block->crc32.reset();
  block->sha256.reset();
  WriteExtension(master, *block);
}

// Edits the name until it is a DOS file name (or Esc): a name the rule
// refuses beeps and stays in the field to be mended.
void EditName(State& s) {
  std::string result = PadRight(s.editor.master.name, 12);
  for (;;) {
    result = EditFormText(s, 6, kValueColumn, PadRight(result, 12), NameKeys());
    if (result.empty() || IsValid83Name(result)) break;
    s.con.Beep();
  }
  if (!result.empty()) {
    RenameShownRecord(s.editor.master, PadRight(result, 12));
    s.editor.changesMade = true;
  }
  PrintValue(s, 6, kValueColumn, s.editor.master.name, 12);
}

char NextAvailability(char a) {
  switch (a) {
    case '+':
      return '-';
    case '-':
      return '@';
    case '@':
      return '+';
    default:
      return a;
  }
}

void ToggleAvailability(State& s) {
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 23, true,
              {"SPACEBAR", "-Toggle, ", "ENTER", "-Select.         "});
  const ColorPair& high = s.cfg.Window1Colors.highlight;
  char working = s.editor.master.availability;
  for (;;) {
    PrintValue(s, 6, 43, std::string(1, working), 1);
    KeyCode k = GetKey(s, {high, 2, 2});
    if (k == ' ') {
      working = NextAvailability(working);
    } else if (k == key::kEnter) {
      if (working != s.editor.master.availability) {
        s.editor.changesMade = true;
        s.editor.master.availability = working;
      }
      PrintValue(s, 6, 43, std::string(1, working), 1);
      return;
    } else {
      s.con.Beep();
    }
  }
}

// The size as the field shows it for editing: a blank (or the minus sign)
// and the digits, right-aligned in 10 characters; a ten-digit size is shown
// without its leading blank.
std::string SizeFieldText(std::int32_t size) {
  std::string digits = std::to_string(size);
  if (size >= 0) digits = " " + digits;
  if (digits.size() > 10 && digits[0] == ' ') digits.erase(0, 1);
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), ' ');
  return digits;
}

// The typed size: the first group of digits in the field, with a minus sign
// directly before it; what follows is ignored, so digits typed over the
// right-aligned old size ("5000   211") give the number the sysop sees first.
// False when the field holds no digit or the value does not fit the 32-bit
// field.
bool ParseSize(std::string_view typed, std::int32_t& size) {
  constexpr std::string_view kDigits = "0123456789";
  const std::size_t first = typed.find_first_of(kDigits);
  if (first == std::string_view::npos) return false;
  const std::string_view digits =
      typed.substr(first, typed.find_first_not_of(kDigits, first) - first);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc()) return false;
  if (first > 0 && typed[first - 1] == '-') value = -value;
  if (value > 2147483647 || value < -2147483647 - 1) return false;
  size = static_cast<std::int32_t>(value);
  return true;
}

void EditSize(State& s) {
  std::string result = EditFormText(s, 6, 66, SizeFieldText(s.editor.master.size), "#'s");
  if (!result.empty()) {
    if (ParseSize(result, s.editor.master.size)) {
      s.editor.changesMade = true;
    } else {
      s.con.Beep();  // too large for the record: the old size stays
    }
  }
  SetColors(s, s.cfg.Window1Colors.highlight);
  s.con.ShowCursor(false);
  s.con.Locate(6, 66);
  s.con.Print(SizeText(s.editor.master.size));
}

void EditDescriptionField(State& s) {
  std::string old = PadRight(s.editor.description.text, kDescriptionTextLength);
  std::string edited = PadRight(EditDescription(s, old), kDescriptionTextLength);
  s.editor.description.text = edited;
  s.con.SetPages(2, 2);
  SetColors(s, s.cfg.Window1Colors.highlight);
  PrintDescriptionLines(s, edited);
  if (edited != old) s.editor.changesMade = true;
}

void RunFieldEditor(State& s, int field) {
  switch (field) {
    case kArea:
    case kPath:
      ChooseArea(s, field == kPath);
      break;
    case kName:
      EditName(s);
      break;
    case kAvai:
      ToggleAvailability(s);
      break;
    case kSize:
      EditSize(s);
      break;
    default:
      EditDescriptionField(s);
      break;
  }
}

// Writes the shown record when the sysop accepts; true when it was written.
bool SavePrompt(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.Locate(13, 18);
  PrintPieces(s.con, w2, true, {"CHANGE(S) MADE", " - Do you want to save them (", "Y", "/n)?"});
  s.con.SetPages(3, 3);
  s.con.Beep();
  bool save = ReadYesNo(s, {w2.normal, 3, 3});
  if (save) {
    s.editor.index.name = s.editor.master.name;
    EndOnFileError(s, WriteIndex(s.db, s.editor.position, s.editor.index));
    // An entry naming a record far past the end has no record to save.
    if (IsMasterNumberInFile(s.db, s.editor.recordNumber)) {
      EndOnFileError(s, WriteMaster(s.db, s.editor.recordNumber, s.editor.master));
      EndOnFileError(s, WriteDescription(s.db, s.editor.recordNumber, s.editor.description));
    }
  }
  s.con.SetPages(2, 2);
  return save;
}

void FinishEdit(State& s) {
  SetColors(s, s.cfg.BarColors.normal);
  s.con.Locate(25, 1);
  s.con.Print(std::string(57, ' '));
  if (s.editor.changesMade && SavePrompt(s)) GlobalPathChange(s);
  // A path rewrite belongs to this record's save: once the save is accepted
  // (and the pass has run) or declined, nothing is left pending.
  s.editor.globalChangePending = false;
}

}  // namespace

const std::array<FormField, 6>& FormFields() {
  static const std::array<FormField, 6> fields = {{
      {4, 4, "Area:", "The file area description defined in FILECFG.PRO."},
      {5, 4, "Path:", "The path to this file assigned by file area."},
      {6, 4, "Name:", "The name of the file."},
      {6, 38, "Avai:", "Availability off this file.  +On Line -Off Line @CD-ROM."},
      {6, 61, "Size:", "The size in bytes of this file."},
      {7, 4, "Desc:", "The description of this file."},
  }};
  return fields;
}

int NextField(int field, KeyCode k) {
  static constexpr int kUpTo[] = {6, 1, 2, 3, 4, 3};
  static constexpr int kDownTo[] = {2, 3, 6, 5, 6, 1};
  static constexpr int kLeftTo[] = {5, 5, 5, 3, 4, 5};
  static constexpr int kRightTo[] = {4, 4, 4, 5, 3, 4};
  if (field < 1 || field > 6) return field;
  switch (k) {
    case key::kUp:
      return kUpTo[field - 1];
    case key::kDown:
      return kDownTo[field - 1];
    case key::kLeft:
      return kLeftTo[field - 1];
    case key::kRight:
      return kRightTo[field - 1];
    default:
      return field;
  }
}

void EditRecord(State& s) {
  int field = kArea;
  for (;;) {
    ShowSelectKeys(s);
    SetColors(s, s.cfg.BarColors.normal);
    s.con.Locate(25, 1);
    s.con.Print(std::string(56, ' '));
    ShowLabel(s, field, s.cfg.Window1Colors.highlight);
    ShowHelpLine(s, field);
    KeyCode k = GetKey(s, {{15, 1}, 2, 2});
    ShowLabel(s, field, s.cfg.Window1Colors.normal);
    ShowHelpLine(s, field);
    if (k == key::kEnter) {
      RunFieldEditor(s, field);
    } else if (k == 'Q' || k == 'q') {
      break;
    } else {
      field = NextField(field, k);
    }
  }
  FinishEdit(s);
}
