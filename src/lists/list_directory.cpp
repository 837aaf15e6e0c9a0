/*
 * Makes sure a listing's directory is there before the listing is written. A missing one leads to
 * a question, and the result tells the caller to go on, skip this area or end the lists.
 */
#include "lists/list_directory.h"

#include "console/getkey.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "shell/state.h"

namespace {

void DrawErrorWindow(State& s) {
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 17, 35, 36, 5, normal.fg, normal.bg, kSingleFrame, 0, 2);
  s.con.SetPages(0, 0);
  s.con.Beep();
  s.con.SetColors(normal.fg, normal.bg);
}

// Sets no colours, so DrawErrorWindow must run first. Each text is 32 characters wide and starts
// two columns inside the 36-column window.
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
  // Keys other than Esc and C in either case beep and the wait goes on.
  for (;;) {
    KeyCode k = GetKey(s, 0, 0, 0, 0, 1);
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
  GetKey(s, normal.fg, normal.bg, 3, 3, 1);
}

}  // namespace

ListDirectory EnsureListDirectory(State& s, const std::string& listPath) {
  // The search starts at 3 to pass the root's backslash: "C:\BBS\FILES.BBS" is cut at 6, giving
  // "C:\BBS", while "C:\FILES.BBS" has no further backslash and needs no directory.
  std::size_t cut = listPath.size() > 3 ? listPath.find('\\', 3) : std::string::npos;
  if (cut == std::string::npos) return ListDirectory::Ready;
  if (DirExists(s.dos, listPath.substr(0, cut)) == 0) return ListDirectory::Ready;
  if (!AskToCreate(s)) return ListDirectory::SkipArea;
  // Creation gets the whole list path, not the part cut off for the test above.
  if (MakeDirectoryChain(s.dos, listPath) == 0) return ListDirectory::Ready;
  ShowCreateFailure(s);
  return ListDirectory::EndLists;
}
