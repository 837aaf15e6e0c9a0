/*
 * Turns the new files collected by an adding run into database records and reports how many were
 * added. AddFiles fills an AddingRun, then AppendNewRecords writes its entries and empties the
 * list, so the count has to be taken in between. One command makes a single pass for files without
 * an area; the import repeats the pass over every area and can be offered as a yes/no question.
 */
#include "editor/add_commands.h"

#include "adding/add_files.h"
#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "adding/description_import_lines.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "jobs/adding/adding.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "store/areas.h"
#include "store/database.h"
#include "store/records.h"

namespace {

// Writes one index, master and description record per new-file entry, in
// list order (AppendNewRecord), and empties the list. Each record starts
// blank: its reserved bytes are written as zeros.
void AppendNewRecords(State& s, AddingRun& run, const RecordPlace& place, bool importDescriptions) {
  // Set before the first write, so the flag already stands if a later step fails.
  s.editor.changesMade = true;
  for (NewFileEntry& entry : run.newFiles) {
    // The buffer's content replaces the entry's description, which is all blanks if the import
    // puts nothing in it.
    if (importDescriptions) {
      std::string buffer(512, ' ');
      ImportArchiveDescription(s, entry, s.scanDirectory, buffer);
      entry.description = buffer;
    }
    KnowNewFile(s.dos, s.scanDirectory, entry);
    EndOnFileError(s, KeepLongName(s.dos, entry));
    MasterRecord master;
    IndexRecord index;
    DescriptionRecord description;
    // The append has to come before the contents are noted, because the holder text and record
    // number are taken from the records passed to it.
    EndOnFileError(s, AppendNewRecord(s.db, entry, place, master, index, description));
    // A later pass of the run knows the new record by its content.
    if (entry.extension.sha256)
      run.contents.Add(entry.size, *entry.extension.sha256, ContentHolderText(master),
                       index.masterRecord);
  }
  ClearNewFileList(run);
}

// The record count on the form's top frame line (page 2, behind the windows).
void ShowIndexCount(State& s) {
  // Keeps the visible page as it is while the count is written to page 2.
  const int shown = s.con.shownPage;
  s.con.SetPages(2, shown);
  PrintAt(s.con, 3, 65, s.cfg.Window1Colors.highlight, FormatNumber("##########", s.db.indexCount));
}

void ReportAdded(State& s, std::int32_t added) {
  const ColorSet& w = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w.normal.fg, w.normal.bg, FrameStyle::doubleLine, 3, 2);
  PrintAt(s.con, 11, 18, w.highlight, FormatNumber("##########", added));
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Print(" file(s) have been added!");
  PrintAt(s.con, 12, 18, w.normal, "Make sure you EDIT the new file(s), otherwise");
  PrintAt(s.con, 13, 18, w.normal, "they will not be assigned to a file area.    ");
  PrintAt(s.con, 15, 18, w.normal, "               Press Any Key...              ");
  s.con.SetPages(3, 3);
  GetKey(s, {w.normal, 3, 3});
}

}  // namespace

int AddNewFiles(State& s) {
  AddingRun run;
  AddFiles(s, run);
  std::int32_t added = 0;
  // An aborted or empty run writes nothing, shows no report and returns 0.
  if (!run.aborted && run.newFileCount > 0) {
    added = run.newFileCount;
    // These records get area 0 and the path "None", which is why the report tells the sysop to
    // edit them.
    AppendNewRecords(s, run, {0, "None"}, run.source == AddSource::directory);
    ShowIndexCount(s);
    ReportAdded(s, added);
  }
  s.con.SetPages(2, 2);
  return added;
}

void ImportAllAreas(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  DrawWindow(s.con, 3, 2, 76, 20, w.normal.fg, w.normal.bg, FrameStyle::doubleLine, 3, 2);
  PrintAt(s.con, 3, 3, w.normal, "╡ Searching For New Files ╞"_cp);
  s.con.SetPages(3, 3);
  std::int32_t total = 0;
  // Only this command and the passes it runs change the index meanwhile, so
  // one table serves every area.
  AddingRun run;
  PassIndexTable(s, run);
  run.keepIndexTable = true;
  // All areas are read from their listings before any directory is searched. With three areas
  // AddFiles runs six times, on the same run object, so contents noted in the first round are
  // still there in the second.
  for (AddSource source : {AddSource::listing, AddSource::directory}) {
    for (int a = 1; a <= s.db.areaCount; ++a) {
      AreaRecord area;
      EndOnFileError(s, ReadArea(s.db, a, area));
      run.area = DecodeCurrentArea(area);
      run.kind = AddKind::areaImport;
      run.source = source;
      AddFiles(s, run);
      // Brings page 3 back after the pass and blanks columns 3 to 76 of rows 4 to 20 before the
      // next area.
      s.con.SetPages(3, 3);
      for (int row = 4; row <= 20; ++row) PrintAt(s.con, row, 3, w.normal, std::string(74, ' '));
      if (!run.aborted && run.newFileCount > 0) {
        // Added up before AppendNewRecords clears the list.
        total += run.newFileCount;
        AppendNewRecords(s, run, {static_cast<std::int16_t>(a), run.area.filesPath},
                         source == AddSource::directory);
      }
    }
  }
  ShowIndexCount(s);
  // Reported even when the total is 0, unlike in AddNewFiles.
  ReportAdded(s, total);
  s.con.SetPages(2, 2);
}

bool OfferImport(State& s) {
  const ColorSet& w = s.cfg.Window2Colors;
  DrawWindow(s.con, 9, 16, 52, 8, w.normal.fg, w.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.ShowCursor(false);
  s.con.SetColors(w.normal.fg, w.normal.bg);
  PrintLines(s.con, 10, 18,
             {"  If you have pre-existing files or FILES.BBS   ",
              "  files in your BBS file areas, you can import  ",
              "  them into Corvantile.  You can choose to do   ",
              "  this now or select Import later.              "});
  s.con.Locate(15, 23);
  PrintPieces(s.con, w, false, {"Import existing files/FILES.BBS (", "Y", "/", "n", ")?"});
  s.con.Beep();
  s.con.SetPages(3, 3);
  // The result tells whether the import was run, not whether it found files. After a "no", page 3
  // is still the one shown.
  if (!ReadYesNo(s, {{1, 3}, 3, 3})) return false;
  ImportAllAreas(s);
  return true;
}
