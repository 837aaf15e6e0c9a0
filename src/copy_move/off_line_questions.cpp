/*
 * Asks the sysop where an off-line file should go and what to do when that drive is full. Both
 * questions draw on page 2 over the progress screen and share one path prompt. They only return
 * the typed text, so checking the path and its room is left to the caller, which passes the last
 * destination back in as the offered one.
 */
#include "copy_move/off_line_questions.h"

#include <string>

#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "copy_move/progress_screen.h"
#include "platform/text.h"

namespace {

constexpr DialogText kNoRoom = {"   Not Enough Space On Drive!   ",
                                "   {C}hange Destination Path    ",
                                "   {ESC} To Exit To Main Menu   "};

// The destination prompt over the progress screen, filled with the last
// destination; returns the answer ("" after Esc or a blank field) and leaves
// page 2 shown.
std::string PromptDestination(State& s, const std::string& offered) {
  s.con.Beep();
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 10, 7, 68, 5, help.normal.fg, help.normal.bg, FrameStyle::singleLine, 2, 3);
  PrintAt(s.con, 11, 9, " This File Is Marked OFF-LINE.  Enter The Full Path To Drive   ");
  PrintAt(s.con, 12, 9, "      And/Or Directory Where This File Should Be Moved To.     ");
  s.con.SetPages(2, 2);
  s.con.Locate(13, 9);
  std::string field = PadRight(offered, 64);
  std::string answer = KeyIn(s, "ALL", field, {Reversed(help.highlight), 2, 2});
  s.con.ShowCursor(false);
  return answer;
}

}  // namespace

std::string AskOffLineDestination(State& s, const std::string& offered) {
  // Esc or a blank field brings the prompt straight back, so this question cannot be left without
  // a destination.
  for (;;) {
    WriteModeWord(s, "Move", true);
    std::string answer = PromptDestination(s, offered);
    s.con.SetPages(3, 3);
    if (!answer.empty()) return answer;
  }
}

std::optional<std::string> AskAfterNoRoom(State& s, const std::string& offered) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  OpenDialog(s, kNoRoom);
  s.con.Beep();
  for (;;) {
    KeyCode k = GetKey(s, {normal, 2, 2});
    if (k == key::kEsc) {
      CloseDialog(s);
      return std::nullopt;
    }
    // A blank answer to C loops below, so an empty result can only mean "check again". This return
    // leaves the box on page 2 shown.
    if (k != 'C' && k != 'c') return std::string();  // the same destination is checked again
    std::string answer = PromptDestination(s, offered);
    if (!answer.empty()) {
      s.con.SetPages(3, 3);
      return answer;
    }
    s.con.Beep();
    // The prompt was drawn on page 2 as well, so the box must be composed afresh before the next
    // key is read.
    OpenDialog(s, kNoRoom);
  }
}
