/*
 * Compares a new file with the index records whose names begin with the same four characters and
 * lets the sysop settle each match. CheckDuplicates walks the matches and hands a chosen one to
 * ReplaceRecord, which rewrites the records and, if the old file is still on disk, calls
 * AskAboutOldFile. The steps share the record buffers in State, so s.index must still hold the
 * match when ReplaceRecord starts. Files to be deleted are only queued in s.adding.deletionQueue
 * here.
 */
#include "adding/dupcheck.h"

#include "adding/addscreen.h"
#include "adding/knownfiles.h"
#include "console/cp437.h"
#include "console/getkey.h"
#include "console/keyin.h"
#include "console/template.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "shell/scrn200.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

// The three blanks after the opening mark, columns 4 to 6, leave room for the spinner that Spin
// draws in column 5.
constexpr std::string_view kCheckingLine =
    "╡   Checking CORVDAT.IDX For Possible Dupes.           ╞"_cp;

void ShowCheckingLine(State& s) {
  PrintAt(s.con, 22, 3, s.cfg.Window1Colors.normal, kCheckingLine);
  s.SpinnerPhase = 0;
}

void Spin(State& s) {
  s.con.SetColors(s.cfg.Window1Colors.highlight.fg, s.cfg.Window1Colors.highlight.bg);
  s.con.ShowCursor(false);
  s.con.Locate(22, 5);
  AdvanceSpinner(s);
}

void ShowMatchLine(State& s, const std::string& matchName) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 22, 3, w.normal, "╡ Match:"_cp);
  PrintAt(s.con, 22, 11, w.highlight,
          FormatWithTemplate("\\          \\ ", {TrimRight(matchName)}));
  int col = 24;
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"R", "eplace w/new, "}, {"D", "elete new, or "}, {"C", "ontinue. ╞"_cp}};
  for (const auto& [letter, rest] : parts) {
    PrintAt(s.con, 22, col, w.highlight, letter);
    PrintAt(s.con, 22, col + 1, w.normal, rest);
    // Each part starts where the last one ended: R stands in column 24 with 14 characters after
    // it, so D falls in column 39 and C in 54.
    col += 1 + static_cast<int>(rest.size());
  }
  s.con.Beep();
}

// Moves the replaced file where the sysop says.
void MoveOldFile(State& s, const std::string& oldFile) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  // Only a failed move waits for a key, so that the reason on row 21 of page 1 can be read before
  // page 3 is shown again.
  if (PromptAndMoveFile(s, oldFile) == MoveOutcome::failed) {
    PrintAt(s.con, 22, 17, w1.highlight, "Press Any Key...");
    GetKey(s, w1.normal.fg, w1.normal.bg, 1, 1, 1);
    s.con.SetPages(3, 3);
    s.con.Beep();
  }
}

// The replaced record's file is still on disk: move it, delete it or leave it.
void AskAboutOldFile(State& s, const std::string& oldFile) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorSet& w2 = s.cfg.Window2Colors;
  // The question is drawn on a copy in page 1, which keeps page 3 intact to return to.
  s.con.CopyPage(3, 1);
  DrawWindow(s.con, 10, 7, 68, 5, w2.normal.fg, w2.normal.bg, kSingleFrame, 1, 3);
  s.con.SetPages(1, 1);
  s.con.Beep();
  PrintAt(s.con, 11, 9, w2.normal,
          " The `replaced' file still exists in your BBS file directory.  ");
  PrintAt(s.con, 12, 9, w2.normal,
          " Select one of the options below to be performed on the file.  ");
  PrintAt(s.con, 22, 3, w1.normal, "╡ Press "_cp);
  PrintAt(s.con, 22, 11, w1.highlight, "M");
  PrintAt(s.con, 22, 12, w1.normal, "ove, ");
  PrintAt(s.con, 22, 17, w1.highlight, "D");
  PrintAt(s.con, 22, 18, w1.normal, "elete, or ");
  PrintAt(s.con, 22, 28, w1.highlight, "N");
  // The 30 line characters fill columns 38 to 67 and so cover the rest of the match line, which
  // ends in column 64.
  PrintAt(s.con, 22, 29, w1.normal, std::string("othing. ╞"_cp) + std::string(30, '\xCD'));
  for (;;) {
    KeyCode k = GetKey(s, w2.normal.fg, w2.normal.bg, 1, 1, 1);
    if (k == key::kEsc || k == 'N' || k == 'n') break;
    if (k == 'M' || k == 'm') {
      MoveOldFile(s, oldFile);
      break;
    }
    if (k == 'D' || k == 'd') {
      // Copies page 3 again to take the question window off page 1.
      s.con.CopyPage(3, 1);
      s.con.SetPages(1, 1);
      PrintAt(s.con, 19, 17, w1.normal, " Deleted ");
      PrintAt(s.con, 19, 26, w1.highlight, oldFile);
      s.adding.deletionQueue.push_back(oldFile);
      break;
    }
    s.con.Beep();
  }
  s.con.Locate(22, 5);
  s.con.ShowCursor(false);
  for (int row = 19; row <= 21; ++row) PrintAt(s.con, row, 17, w1.highlight, std::string(59, ' '));
  s.con.SetPages(3, 3);
  PrintAt(s.con, 21, 17, w1.normal, std::string(59, ' '));
}

// Gives the record of index position k the new file's name and size.
void ReplaceRecord(State& s, IndexTable& table, std::int32_t k, const ReviewedFile& file) {
  const std::string newName = PadRight(file.entry.name, 12);
  // An index entry without a master number shows master record 1 in the
  // browser; the replacement goes to the record the sysop saw there.
  const std::int32_t n = s.index.masterRecord > 0 ? s.index.masterRecord : 1;
  // An entry naming a record far past the end has only its own name to change.
  const bool inFile = IsMasterNumberInFile(s, n);
  ReadMaster(s, n);
  // The old name and path are saved before the buffer changes, since they are needed below to find
  // the replaced file. The record's path itself is not changed.
  const std::string oldName = TrimRight(s.master.name);
  const std::string oldPath = TrimRight(s.master.path);
  s.master.name = newName;
  s.master.size = file.entry.size;
  if (inFile) WriteMaster(s, n);
  // Must run while s.index.name still holds the old name, which is how the table entry is found.
  RenameIndexName(table, PadRight(s.index.name, 12), newName);
  s.index.name = newName;
  WriteIndex(s, k);
  // A blank new description leaves the record's existing text in place.
  if (inFile && !Trim(file.description.substr(0, kDescriptionTextLength)).empty()) {
    ReadDescription(s, n);
    s.description.text = PadRight(file.description, kDescriptionTextLength);
    WriteDescription(s, n);
  }
  // A record path is a directory ending in a backslash; "None" names no file.
  if (oldPath.empty() || oldPath.back() != '\\' || oldName.empty()) return;
  const std::string oldFile = oldPath + oldName;
  // FileExists answers 0 when the file is there.
  if (FileExists(s.dos, oldFile) == 0) AskAboutOldFile(s, oldFile);
}

}  // namespace

DuplicateOutcome CheckDuplicates(State& s, IndexTable& table, const ReviewedFile& file) {
  if (FileExists(s.dos, kIndexFileName) != 0) return DuplicateOutcome::none;
  const ColorSet& w = s.cfg.Window1Colors;
  ShowCheckingLine(s);
  Spin(s);
  // A new CORV20.ZIP is held against CORV19.ZIP, as both begin with CORV, but not against
  // COR1.ZIP.
  for (std::int32_t k : RecordsWithPrefix(table, file.entry.name)) {
    // Leaving the loop here, rather than skipping one entry, is right only while the positions
    // rise.
    if (k > s.indexCount) break;
    Spin(s);
    ReadIndex(s, k);
    // The table was read at the start of the pass; the record decides.
    if (PadRight(s.index.name, 12).substr(0, 4) != PadRight(file.entry.name, 12).substr(0, 4))
      continue;
    ShowMatchLine(s, s.index.name);
    for (;;) {
      KeyCode key = GetKey(s, w.normal.fg, w.normal.bg, 3, 3, 1);
      if (key == 'R' || key == 'r') {
        ReplaceRecord(s, table, k, file);
        // Replacing or deleting ends the check at once; later matches are not offered.
        return DuplicateOutcome::replaced;
      }
      if (key == 'D' || key == 'd') {
        // The name is blank-padded, so it is trimmed before it joins the directory, which already
        // ends with a backslash.
        s.adding.deletionQueue.push_back(s.adding.scanDirectory + TrimRight(file.entry.name));
        return DuplicateOutcome::deleted;
      }
      // Leaves only the key loop; the search then goes on to the next match.
      if (key == 'C' || key == 'c') break;
      s.con.Beep();
    }
    ShowCheckingLine(s);
  }
  // Reached when nothing matched or each match was answered with C.
  return DuplicateOutcome::none;
}
