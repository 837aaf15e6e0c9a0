/*
 * Settles the CD-ROM question, shows which list is under way and hands the writing to
 * WriteCatalogueList. The question has to come before the progress message, since both start at
 * row 12, column 9, and the question blanks its text when answered. ListsScreen shows what the job
 * reports along the way, while the outcome's error goes to EndOnFileError.
 */
#include "lists/catalogue_list.h"

#include <array>
#include <string_view>

#include "console/state.h"
#include "console/windows.h"
#include "jobs/lists/lists.h"
#include "lists/cdrom_question.h"
#include "lists/list_windows.h"

namespace {

// The three parts of the progress message of each kind.
const std::array<std::string_view, 3>& ProgressTextsOf(ListKind kind) {
  static const std::array<std::array<std::string_view, 3>, 3> kTexts = {{
      {"              -----> ", "Creating All Files List", " <-----             "},
      {"            -----> ", "Creating On-Line Files List", " <-----            "},
      {"            -----> ", "Creating Off-Line Files List", " <-----           "},
  }};
  // The kind's numeric value picks the row, so the rows above must keep the order of ListKind.
  return kTexts[static_cast<int>(kind)];
}

void ShowProgressMessage(State& s, const std::array<std::string_view, 3>& texts) {
  Console& con = s.con;
  const ColorSet& w2 = s.cfg.Window2Colors;
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.Beep();
  con.Locate(12, 9);
  con.ShowCursor(false);
  const std::array<const ColorPair*, 3> colors = {&w2.normal, &w2.highlight, &w2.normal};
  for (int i = 0; i < 3; ++i) {
    con.SetColors(colors[i]->fg, colors[i]->bg);
    con.Print(texts[i]);
  }
  con.NewLine();
}

}  // namespace

void MakeCatalogueList(State& s, ListKind kind) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, normal.fg, normal.bg, FrameStyle::singleLine, 0, 3);
  s.con.SetPages(0, 0);
  AskAboutCdRomFiles(s);
  ShowProgressMessage(s, ProgressTextsOf(kind));
  ListsPolicy policy;
  // Read only after the question; without a CD-ROM area this is still false, the value each visit
  // starts with.
  policy.includeCdRomFiles = s.lists.includeCdRomFiles;
  ListsScreen screen(s);
  const ListsOutcome outcome = WriteCatalogueList(ListsInputOf(s), s.lists, kind, policy, screen);
  EndOnFileError(s, outcome.error);
}
