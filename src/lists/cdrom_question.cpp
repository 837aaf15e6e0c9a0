/*
 * Looks for a CD-ROM area first and asks only if there is one, so s.lists.includeCdRomFiles is
 * otherwise left untouched.
 */
#include "lists/cdrom_question.h"

#include <string>

#include "console/key_reader.h"
#include "console/state.h"
#include "jobs/lists/lists.h"

namespace {

bool AnyCdRomArea(State& s) {
  bool any = false;
  EndOnFileError(s, HasCdRomArea(s.db, any));
  return any;
}

void PrintIn(Console& con, const ColorPair& colors, const char* text) {
  con.SetColors(colors.fg, colors.bg);
  con.Print(text);
}

}  // namespace

void AskAboutCdRomFiles(State& s) {
  if (!AnyCdRomArea(s)) return;
  Console& con = s.con;
  const ColorSet& w2 = s.cfg.Window2Colors;
  con.SetColors(w2.normal.fg, w2.normal.bg);
  con.ShowCursor(false);
  con.Locate(12, 9);
  con.Beep();
  PrintIn(con, w2.normal, "Include CD-ROM files in this list (");
  PrintIn(con, w2.highlight, "Y");
  PrintIn(con, w2.normal, "/");
  PrintIn(con, w2.highlight, "n");
  PrintIn(con, w2.normal, ")?");
  s.lists.includeCdRomFiles = ReadYesNo(s, {{1, 3}, 3, 3});
  con.ShowCursor(false);
  con.Locate(12, 9);
  // The question fills 40 columns, 9 to 48; 45 blanks clear it and five more, leaving the row free
  // for the caller's message.
  con.Print(std::string(45, ' '));
}
