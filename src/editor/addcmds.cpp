#include "editor/addcmds.h"

#include <algorithm>

#include "adding/addscreen.h"
#include "adding/getf200.h"
#include "adding/knownfiles.h"
#include "console/cp437.h"
#include "console/getkey.h"
#include "console/template.h"
#include "console/windows.h"
#include "editor/descimport.h"
#include "shell/state.h"
#include "store/areas.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

// Where the appended records belong.
struct NewRecordPlace {
  std::int16_t area = 0;
  std::string path;  // 64 characters
  bool importDescriptions = false;
};

// Writes one index, master and description record per new-file entry, in
// list order, and empties the list. Entry j goes to index position
// indexCount + j and to the master and description record after every
// record in use (the same number while the index covers the master file),
// and both counts follow, so that a sort, a search or a second append later
// in the same editor run sees these records too.
void AppendNewRecords(State& s, const NewRecordPlace& place) {
  s.ChangesMade = true;
  for (NewFileEntry& entry : s.adding.newFiles) {
    const std::int32_t position = s.indexCount + 1;
    const std::int32_t n = std::max(s.indexCount, s.masterCount) + 1;
    if (place.importDescriptions) {
      std::string buffer(512, ' ');
      ImportArchiveDescription(s, entry, s.adding.scanDirectory, buffer);
      entry.description = buffer;
    }
    s.index.masterRecord = n;
    s.index.name = PadRight(entry.name, 12);
    s.index.area = place.area;
    s.master.name = PadRight(entry.name, 12);
    s.master.size = entry.size;
    s.master.availability = entry.availability;
    s.master.path = PadRight(place.path, 64);
    s.description.text = PadRight(entry.description, kDescriptionTextLength);
    // The index entry last: an interruption then leaves at most an unused
    // record past the index, never an entry for a record not yet written.
    WriteDescription(s, n);
    WriteMaster(s, n);
    WriteIndex(s, position);
    s.indexCount = position;
    s.masterCount = n;
  }
  ClearNewFileList(s.adding);
}

// The record count on the form's top frame line (page 2, behind the windows).
void ShowIndexCount(State& s) {
  const int shown = s.con.shownPage;
  s.con.SetPages(2, shown);
  PrintAt(s.con, 3, 65, s.cfg.Window1Colors.highlight, FormatNumber("##########", s.indexCount));
}

void ReportAdded(State& s, std::int32_t added) {
  const ColorSet& w = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w.normal.fg, w.normal.bg, kDoubleFrame, 3, 2);
  PrintAt(s.con, 11, 18, w.highlight, FormatNumber("##########", added));
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Print(" file(s) have been added!");
  PrintAt(s.con, 12, 18, w.normal, "Make sure you EDIT the new file(s), otherwise");
  PrintAt(s.con, 13, 18, w.normal, "they will not be assigned to a file area.    ");
  PrintAt(s.con, 15, 18, w.normal, "               Press Any Key...              ");
  s.con.SetPages(3, 3);
  GetKey(s, w.normal.fg, w.normal.bg, 3, 3, 1);
}

}  // namespace

void ResetAddSettings(State& s) {
  s.adding.source = AddSource::directory;
  s.adding.kind = AddKind::interactive;
  s.adding.aborted = false;
  ClearNewFileList(s.adding);
  s.adding.deletionQueue.clear();
}

void AddNewFiles(State& s) {
  s.adding.kind = AddKind::interactive;
  AddFiles(s);
  if (!s.adding.aborted && s.adding.newFileCount > 0) {
    const std::int32_t added = s.adding.newFileCount;
    AppendNewRecords(s, {0, "None", s.adding.source == AddSource::directory});
    ShowIndexCount(s);
    ReportAdded(s, added);
  }
  s.adding.aborted = false;
  s.con.SetPages(2, 2);
}

void ImportAllAreas(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  DrawWindow(s.con, 3, 2, 76, 20, w.normal.fg, w.normal.bg, kDoubleFrame, 3, 2);
  PrintAt(s.con, 3, 3, w.normal, "╡ Searching For New Files ╞"_cp);
  s.con.SetPages(3, 3);
  std::int32_t total = 0;
  // Only this command and the passes it runs change the index meanwhile, so
  // one table serves every area.
  s.adding.keepIndexTable = false;
  PassIndexTable(s);
  s.adding.keepIndexTable = true;
  for (AddSource source : {AddSource::listing, AddSource::directory}) {
    for (int a = 1; a <= s.areaCount; ++a) {
      ReadArea(s, a);
      LoadCurrentArea(s);
      s.adding.kind = AddKind::areaImport;
      s.adding.source = source;
      AddFiles(s);
      s.con.SetPages(3, 3);
      for (int row = 4; row <= 20; ++row) PrintAt(s.con, row, 3, w.normal, std::string(74, ' '));
      if (!s.adding.aborted && s.adding.newFileCount > 0) {
        total += s.adding.newFileCount;
        AppendNewRecords(s, {static_cast<std::int16_t>(a), s.currentArea.filesPath,
                             source == AddSource::directory});
      }
      s.adding.aborted = false;
    }
  }
  s.adding.keepIndexTable = false;
  s.adding.indexTable = IndexTable{};
  s.adding.kind = AddKind::interactive;
  s.adding.source = AddSource::directory;
  ShowIndexCount(s);
  ReportAdded(s, total);
  s.con.SetPages(2, 2);
}

bool OfferImport(State& s) {
  const ColorSet& w = s.cfg.Window2Colors;
  DrawWindow(s.con, 9, 16, 52, 8, w.normal.fg, w.normal.bg, kDoubleFrame, 3, 2);
  PrintAt(s.con, 10, 18, w.normal, "  If you have pre-existing files or FILES.BBS   ");
  PrintAt(s.con, 11, 18, w.normal, "  files in your BBS file areas, you can import  ");
  PrintAt(s.con, 12, 18, w.normal, "  them into Corvantile.  You can choose to do   ");
  PrintAt(s.con, 13, 18, w.normal, "  this now or select Import later.              ");
  PrintAt(s.con, 15, 23, w.normal, "Import existing files/FILES.BBS (");
  PrintAt(s.con, 15, 56, w.highlight, "Y");
  PrintAt(s.con, 15, 57, w.normal, "/");
  PrintAt(s.con, 15, 58, w.highlight, "n");
  PrintAt(s.con, 15, 59, w.normal, ")?");
  s.con.Beep();
  s.con.SetPages(3, 3);
  for (;;) {
    KeyCode k = GetKey(s, 1, 3, 3, 3, 1);
    if (k == key::kEnter || k == 'Y' || k == 'y') {
      ImportAllAreas(s);
      return true;
    }
    if (k == 'N' || k == 'n') return false;
    s.con.Beep();
  }
}
