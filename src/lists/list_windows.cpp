/*
 * Gives the lists jobs their screen: ListsScreen turns each report of a job into a window or a
 * progress line. The small box at row 17 serves both the question about a missing directory and
 * the notice that creating it failed. ListsInputOf supplies the other direction, what the jobs
 * read.
 */
#include "lists/list_windows.h"

#include "console/error_window.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "platform/cp437.h"
#include "platform/template.h"

namespace {

void DrawErrorWindow(State& s) {
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 17, 35, 36, 5, normal.fg, normal.bg, FrameStyle::singleLine, 0, 2);
  s.con.SetPages(0, 0);
  s.con.Beep();
  s.con.SetColors(normal.fg, normal.bg);
}

// Each text is padded to exactly 32 characters, so from column 37 it ends at column 68, inside the
// frame of the 36-column box that starts at column 35. A longer text would run into the frame.
void PrintThreeLines(State& s, const char* line1, const char* line2, const char* line3) {
  Console& con = s.con;
  con.Locate(18, 37);
  con.Print(line1);
  con.Locate(19, 37);
  con.Print(line2);
  con.ShowCursor(false);
  con.Locate(20, 37);
  con.Print(line3);
}

// True for "C": create; false for Esc: skip.
bool AskToCreate(State& s) {
  DrawErrorWindow(s);
  PrintThreeLines(s, "  Sub-Directory Does Not Exist  ", "   {C}reate the Sub-Directory   ",
                  "        or {ESC} To Skip        ");
  for (;;) {
    // There is no default answer: a key other than C, c or Esc beeps and the wait goes on, so a
    // stray Enter creates nothing.
    KeyCode k = GetKey(s, {{0, 0}, 0, 0});
    if (k == key::kEsc) return false;
    if (k == 'C' || k == 'c') return true;
    s.con.Beep();
  }
}

void ShowCreateFailure(State& s) {
  DrawErrorWindow(s);
  PrintThreeLines(s, " ERROR Attempting To Create The ", "         Sub-Directory!         ",
                  "  Hit Any Key To Return To Main ");
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  // The key itself doesn't matter; the wait keeps the message up until it has been seen.
  GetKey(s, {normal, 3, 3});
}

}  // namespace

void ShowListError(State& s, const std::string& line1, const std::string& line2) {
  ShowErrorWindow(s, std::string("╡ List Error ╞"_cp), line1, line2);
}

void ListsScreen::ErrorMet(const ListError& error) {
  ShowListError(s_, error.line1, error.line2);
}

// Rewrites rows 12 and 13 of the window for every area and leaves the standby message on row 11
// alone. The area number isn't shown.
void ListsScreen::AreaStarted(int, const std::string& description) {
  Console& con = s_.con;
  const ColorSet& w2 = s_.cfg.Window2Colors;
  con.ShowCursor(false);
  con.Locate(12, 9);
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.Print("-> ");
  con.SetColors(w2.normal.fg, w2.normal.bg);
  con.Print("             Creating FILES.BBS List For Area             ");
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.PrintLine(" <-");
  con.ShowCursor(false);
  con.Locate(13, 9);
  con.Print(FormatWithTemplate("\\                                                              \\",
                               {description}));
}

bool ListsScreen::CreateListDirectories(const std::string&) {
  return AskToCreate(s_);
}

void ListsScreen::DirectoryFailed(const std::string&) {
  ShowCreateFailure(s_);
}

ListsInput ListsInputOf(State& s) {
  // The values are matched by position, so their order must follow ListsInput.
  return ListsInput{s.db, s.dos, s.cfg, s.HomePath()};
}
