/*
 * Locates the record's file, draws the editor on page 3, then feeds keys to ApplyDescriptionKey
 * until it reports the end. All text and cursor changes from typing happen in that model; the code
 * here redraws the block after each key and handles the one request the model cannot serve,
 * opening the documents. The directory found at the start is reused for each viewing, and an empty
 * one turns viewing off.
 */
#include "editor/description_editor.h"

#include "console/error_window.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "editor/description_text.h"
#include "editor/form_drawing.h"
#include "fsys/fsys.h"
#include "platform/cp437.h"
#include "viewer/archive_docs.h"

namespace {

void SetColors(State& s, const ColorPair& c) {
  s.con.SetColors(c.fg, c.bg);
}

std::string FirstCandidate(const State& s) {
  const std::string& scan = s.scanDirectory;
  if (!scan.empty()) {
    // The position counts from 1, so substr keeps the backslash: in "C:\UP\*.ZIP" the last one is
    // at 6, which gives "C:\UP\". A scan text without a backslash falls through to the home path.
    int last = FindCharFromRight(scan, "\\", 1);
    if (last > 0) return scan.substr(0, last);
  }
  return s.HomePath();
}

// The error window and its entry field; the typed directory or "".
std::string AskForDirectory(State& s) {
  const ColorSet& err = s.cfg.ErrorWindowColors;
  DrawWindow(s.con, 10, 7, 66, 6, err.normal.fg, err.normal.bg, FrameStyle::singleLine, 3, 2);
  PrintLines(s.con, 11, 9,
             {"Error!  Unable to find file in file area path or current path. ",
              "Enter the path where this file is located or ESC to edit the   ",
              "file description without being able to view docs/file_id.diz.  "});
  s.con.SetPages(3, 3);
  s.con.Beep();
  s.con.ShowCursor(false);
  s.con.Locate(14, 14);
  std::string field(52, ' ');
  std::string typed = KeyIn(s, "ALL", field, {Reversed(err.highlight), 3, 3});
  s.con.ShowCursor(false);
  return typed;
}

const std::string_view kLegend1 =
    "CTR-A{Abort}, CTR-E{Erase Line}, CTR-V{View Docs}, CTR-S{Save}, ◄-↑↓-►,"_cp;
const std::string_view kLegend2 =
    "CNTRL ◄- -►, ENTER/TAB/HOME/END, CNTRL HOME/END, BACKSPC/INSERT/DEL.   "_cp;

void DrawEditorScreen(State& s, bool viewDocsAvailable) {
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 19, 2, 76, 4, help.normal.fg, help.normal.bg, FrameStyle::doubleLine, 3, 2);
  PrintAt(s.con, 19, 3, "╡ Active Keys ╞"_cp);
  SetColors(s, help.highlight);
  s.con.Locate(20, 4);
  s.con.Print(kLegend1);
  s.con.Locate(21, 4);
  s.con.Print(kLegend2);
  s.con.SetPages(3, 3);
  SetColors(s, s.cfg.Window2Colors.normal);
  s.screens.underPage = 3;
  s.con.CursorShape(7, 7);
  // Overprints the key's legend in swapped colors to mark it as unavailable. Column 37 is where
  // that entry starts: the legend begins at column 4, and the Abort and Erase Line entries before
  // it take 14 and 19 characters. Rewording the legend means moving this column.
  if (!viewDocsAvailable) {
    s.con.SetColors(help.normal.bg, help.normal.fg);
    s.con.Locate(20, 37);
    s.con.Print("CTR-V{View Docs}");
  }
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  // The unframed window covers exactly the 11 lines of 45 characters that ShowText prints into.
  DrawWindow(s.con, 7, 9, 45, 11, w2.fg, w2.bg, FrameStyle::none, 3, 3);
}

// Reprints the text and puts the visible cursor at the editing position in
// the shape of the mode.
void ShowText(State& s, const DescriptionEdit& e) {
  SetColors(s, s.cfg.Window2Colors.normal);
  PrintDescriptionLines(s, e.text);
  s.con.Locate(kDescriptionTopRow + e.line - 1, kValueColumn + e.pos - 1);
  s.con.CursorShape(e.insert ? 3 : 7, 7);
  s.con.ShowCursor(true);
}

// Ctrl+V: the document viewer over a saved copy of page 3; its marked text
// becomes the description unless it is empty. When nothing could be listed
// the reason is shown in a window and the text stays as it was.
void ViewDocs(State& s, DescriptionEdit& e, const std::string& directory) {
  // Page 0 holds the editor screen while the viewer draws on page 3, so nothing may write to page
  // 0 until it is copied back.
  s.con.CopyPage(3, 0);
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  const std::string name = TrimRight(s.editor.master.name);
  const ArchiveDocs docs = ViewArchiveDocs(s, directory, name, w2.fg, w2.bg, 3, 3, 1);
  // Padded to the full block length because the key handling cuts lines out of the text by fixed
  // offsets.
  if (!Trim(docs.marked).empty()) e.text = PadRight(docs.marked, kDescriptionTextLength);
  s.con.CopyPage(0, 3);
  s.con.SetPages(3, 3);
  // Comes after the page is restored, since the copy back would otherwise wipe out the error
  // window.
  if (!docs.failure.empty()) {
    ShowErrorWindow(s, std::string("╡ View Docs ╞"_cp), docs.failure, directory + name);
    s.con.SetPages(3, 3);
  }
  // The cursor goes back to the top left even when the text was not replaced.
  e.line = 1;
  e.pos = 1;
}

}  // namespace

std::string FindDocumentDirectory(State& s) {
  const std::string name = TrimRight(s.editor.master.name);
  std::string candidate = FirstCandidate(s);
  if (FileExists(s.dos, candidate + name)) return candidate;
  candidate = TrimRight(s.editor.master.path);
  // Each typed directory is tested here in turn, so the question repeats until the file is found
  // or the entry is empty.
  while (!FileExists(s.dos, candidate + name)) {
    std::string typed = AskForDirectory(s);
    // Has to come before typed.back(), which is undefined on an empty string.
    if (typed.empty()) return "";
    // The name is appended directly to the directory, so "C:\DOCS" becomes "C:\DOCS\" while
    // "C:\DOCS\" stays as typed.
    candidate = typed.back() == '\\' ? typed : typed + "\\";
  }
  return candidate;
}

std::string EditDescription(State& s, const std::string& description) {
  // The search runs before the screen is drawn because its error window uses page 3 too and would
  // cover the editor.
  const std::string directory = FindDocumentDirectory(s);
  DrawEditorScreen(s, !directory.empty());
  DescriptionEdit e;
  e.text = PadRight(description, kDescriptionTextLength);
  ShowText(s, e);
  const ColorPair& w2 = s.cfg.Window2Colors.normal;
  for (;;) {
    KeyCode k = GetKey(s, {w2, 3, 3});
    DescriptionKeyResult r = ApplyDescriptionKey(e, k);
    if (r == DescriptionKeyResult::finished) break;
    // Without a directory the key does nothing, and the loop goes on with the text unchanged.
    if (r == DescriptionKeyResult::viewDocs && !directory.empty()) ViewDocs(s, e, directory);
    ShowText(s, e);
  }
  s.con.ShowCursor(false);
  s.con.CursorShape(7, 7);
  s.con.SetPages(3, 3);
  return e.text;
}
