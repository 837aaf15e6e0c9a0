#include "editor/search_command.h"

#include <string>

#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/form_drawing.h"
#include "jobs/editor/record_search.h"
#include "platform/cp437.h"
#include "store/database.h"

namespace {

void SetColors(State& s, const ColorPair& c) {
  s.con.SetColors(c.fg, c.bg);
}

// Blanks the key row in HelpWindowColors.normal and puts the cursor, hidden,
// at column 10.
void ClearKeyRow(State& s) {
  SetColors(s, s.cfg.HelpWindowColors.normal);
  s.con.Locate(20, 3);
  s.con.Print(std::string(74, ' '));
  s.con.ShowCursor(false);
  s.con.Locate(20, 10);
}

// The kind chosen on the options line: 'A', 'P', 'N', 'V', 'C' or 'Q'. The
// key pages are those of the key window (page 2), so the Alt+D exit comes
// back to it.
char ChooseKind(State& s) {
  SetColors(s, s.cfg.HelpWindowColors.normal);
  PrintAt(s.con, 19, 3, "╡ Search Options ╞"_cp);
  ShowKeyLine(s, s.cfg.HelpWindowColors.highlight, 10, false,
              {" (", "A", ")rea, (", "P", ")ath, (", "N", ")ame, a(", "V", ")ail, (", "C",
               ")ontinue last, or (", "Q", ")uit.  "});
  const ColorPair& normal = s.cfg.HelpWindowColors.normal;
  for (;;) {
    KeyCode k = GetKey(s, {normal, 2, 2});
    if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 'a' + 'A');
    if (k == 'A' || k == 'P' || k == 'N' || k == 'V' || k == 'C' || k == 'Q') {
      return static_cast<char>(k);
    }
    s.con.Beep();
  }
}

// Asks for the search text of the kind; false when the sysop gave none.
bool PromptForText(State& s, char kind) {
  ClearKeyRow(s);
  if (kind == 'V') {
    PrintPieces(
        s.con, s.cfg.HelpWindowColors, false,
        {"Search for (", "+", ") On-Line, (", "-", ") Off-line, or (", "@", ") CD-ROM files?"});
    const ColorPair& high = s.cfg.HelpWindowColors.highlight;
    for (;;) {
      KeyCode k = GetKey(s, {high, 2, 2});
      if (k == '+' || k == '-' || k == '@') {
        s.editor.searchText = std::string(1, static_cast<char>(k));
        return true;
      }
      s.con.Beep();
    }
  }
  s.con.Print("Enter items to search for:");
  s.con.ShowCursor(false);
  s.con.Locate(20, 36);
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  std::string field(36, ' ');
  std::string result = KeyIn(s, "ALL", field, {Reversed(w2), 2, 2});
  s.con.ShowCursor(false);
  if (result.empty()) return false;
  s.editor.searchText = UpperCase(result);
  return true;
}

SearchKind KindOf(char kind) {
  switch (kind) {
    case 'A':
      return SearchKind::area;
    case 'P':
      return SearchKind::path;
    case 'N':
      return SearchKind::name;
    case 'V':
      return SearchKind::availability;
    default:
      return SearchKind::none;
  }
}

// The spinner on the key row turns once per record examined; a report of
// many records draws only the phase the last of them leaves.
class SearchProgress : public Progress {
 public:
  explicit SearchProgress(State& s) : s_(s) {}
  void Advance(std::int64_t steps, std::int64_t) override {
    if (steps <= 0) return;
    s_.screens.spinnerPhase = SpinnerPhaseAfter(s_.screens.spinnerPhase, steps - 1);
    s_.con.Locate(20, 24);
    AdvanceSpinner(s_);
  }

 private:
  State& s_;
};

// Examines the positions after k, wrapping round, and the shown record last.
void RunSearch(State& s) {
  ClearKeyRow(s);
  s.con.Print(" Searching... ");
  SearchProgress progress(s);
  const SearchOutcome outcome = FindNextRecord(
      s.db, {KindOf(s.editor.searchKind), s.editor.searchText}, s.editor.position, progress);
  EndOnFileError(s, outcome.error);
  // The browser shows the record at the position it is left on.
  if (outcome.found) {
    s.editor.position = outcome.position;
  } else {
    s.con.Beep();
  }
}

}  // namespace

void SearchRecords(State& s) {
  if (s.db.indexCount <= 0) {
    s.con.Beep();
    return;
  }
  char choice = ChooseKind(s);
  if (choice == 'Q') return;
  if (choice != 'C') {
    s.editor.searchKind = choice;
    if (!PromptForText(s, choice)) {
      s.con.SetPages(2, 2);
      return;
    }
  }
  RunSearch(s);
  s.con.SetPages(2, 2);
}
