// The dialog box of copying and moving: three lines in a small framed box
// composed on page 2 over the progress screen, with its key letters in the
// highlight pair.
#include <algorithm>

#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "copy_move/progress_screen.h"

namespace {

constexpr DialogText kFailedTransfer = {" ERROR!  File Was Not Copied!   ",
                                        " {S}kip This File               ",
                                        " {E}xit To Main Menu            "};

// Prints a line whose parts in braces are keys: the braces in the normal
// pair, the key inside them in the highlight pair.
void PrintKeyLine(State& s, int row, std::string_view text) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  s.con.ShowCursor(false);
  s.con.Locate(row, 37);
  bool inKey = false;
  for (char c : text) {
    if (c == '{' || c == '}') {
      s.con.SetColors(w2.normal.fg, w2.normal.bg);
      inKey = c == '{';
    } else {
      const ColorPair& pair = inKey ? w2.highlight : w2.normal;
      s.con.SetColors(pair.fg, pair.bg);
    }
    s.con.Print(std::string_view(&c, 1));
  }
}

// The reason of a failure on the bottom frame line of the box, cut to fit.
void PrintReason(State& s, std::string_view reason) {
  if (reason.empty()) return;
  constexpr std::size_t kRoom = 30;
  const std::string text = " " + std::string(reason.substr(0, kRoom)) + " ";
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  PrintAt(s.con, 19, 37, normal, text);
}

}  // namespace

void OpenDialog(State& s, const DialogText& text) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 15, 35, 36, 5, normal.fg, normal.bg, FrameStyle::singleLine, 2, 3);
  WriteDialogLines(s, text);
  s.con.SetPages(2, 2);
}

void WriteDialogLines(State& s, const DialogText& text) {
  PrintKeyLine(s, 16, text.line1);
  PrintKeyLine(s, 17, text.line2);
  PrintKeyLine(s, 18, text.line3);
}

KeyCode ReadChoice(State& s, std::initializer_list<KeyCode> accepted, int shellEnabled) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  for (;;) {
    KeyCode k = GetKey(s, {normal, s.con.workPage, s.con.shownPage, shellEnabled == 1});
    if (std::find(accepted.begin(), accepted.end(), k) != accepted.end()) return k;
    s.con.Beep();
  }
}

void CloseDialog(State& s) {
  s.con.SetPages(3, 3);
}

void ShowMessage(State& s, const DialogText& text, std::string_view reason) {
  OpenDialog(s, text);
  PrintReason(s, reason);
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  GetKey(s, {normal, 2, 2});
  CloseDialog(s);
}

bool AskAfterFailedTransfer(State& s, std::string_view reason) {
  OpenDialog(s, kFailedTransfer);
  PrintReason(s, reason);
  KeyCode k = ReadChoice(s, {'S', 's', 'E', 'e'}, 1);
  CloseDialog(s);
  return k != 'E' && k != 'e';
}
