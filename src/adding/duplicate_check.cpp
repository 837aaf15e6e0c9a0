#include "adding/duplicate_check.h"

#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "adding/file_review.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/archive_description.h"
#include "platform/content_hash.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "store/records.h"

namespace {

constexpr std::string_view kCheckingLine =
    "╡   Checking CORVDAT.IDX For Possible Dupes.           ╞"_cp;

void ShowCheckingLine(State& s) {
  PrintAt(s.con, 22, 3, s.cfg.Window1Colors.normal, kCheckingLine);
  s.screens.spinnerPhase = 0;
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
    col += 1 + static_cast<int>(rest.size());
  }
  s.con.Beep();
}

// Moves the replaced file where the sysop says.
void MoveOldFile(State& s, const std::string& oldFile) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  if (PromptAndMoveFile(s, oldFile) == MoveOutcome::failed) {
    PrintAt(s.con, 22, 17, w1.highlight, "Press Any Key...");
    GetKey(s, {w1.normal, 1, 1});
    s.con.SetPages(3, 3);
    s.con.Beep();
  }
}

// The replaced record's file is still on disk: move it, delete it or leave it.
void AskAboutOldFile(State& s, AddingRun& run, const std::string& oldFile) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorSet& w2 = s.cfg.Window2Colors;
  s.con.CopyPage(3, 1);
  DrawWindow(s.con, 10, 7, 68, 5, w2.normal.fg, w2.normal.bg, FrameStyle::singleLine, 1, 3);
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
  PrintAt(s.con, 22, 29, w1.normal, std::string("othing. ╞"_cp) + std::string(30, '\xCD'));
  for (;;) {
    KeyCode k = GetKey(s, {w2.normal, 1, 1});
    if (k == key::kEsc || k == 'N' || k == 'n') break;
    if (k == 'M' || k == 'm') {
      MoveOldFile(s, oldFile);
      break;
    }
    if (k == 'D' || k == 'd') {
      s.con.CopyPage(3, 1);
      s.con.SetPages(1, 1);
      PrintAt(s.con, 19, 17, w1.normal, " Deleted ");
      PrintAt(s.con, 19, 26, w1.highlight, oldFile);
      run.deletionQueue.push_back(oldFile);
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

// The description a replacing file brings: in a directory pass, where a new
// file's description comes from its archive, the FILE_ID.DIZ or DESC.SDI of
// the new archive; otherwise (or when the archive has none) the reviewed one.
std::string ReplacingDescription(State& s, const AddingRun& run, const ReviewedFile& file) {
  if (run.source != AddSource::directory) return file.description;
  const std::optional<DescriptionSource> source =
      DescriptionSourceOf(s.dos, s.scanDirectory, TrimRight(file.entry.name));
  if (!source) return file.description;
  const ImportedDescription imported = ReadArchiveDescription(s.dos, *source, s.scratchDir);
  return imported.read ? imported.description : file.description;
}

// Gives the record of index position k (entry) the new file's name and
// size and, when it brings one, its description (ReplaceWithNewFile).
void ReplaceRecord(State& s, AddingRun& run, IndexTable& table, std::int32_t k,
                   const IndexRecord& entry, const ReviewedFile& file) {
  NewFileEntry replacement = AsNewFileEntry(file);
  replacement.description = ReplacingDescription(s, run, file);
  EndOnFileError(s, KeepLongName(s.dos, replacement));
  std::string oldFile;
  EndOnFileError(s, ReplaceWithNewFile(s.db, table, k, entry, replacement, oldFile));
  // What the table said the record held is no longer so.
  if (entry.masterRecord > 0) run.contents.Forget(entry.masterRecord);
  if (!oldFile.empty() && FileExists(s.dos, oldFile)) AskAboutOldFile(s, run, oldFile);
}

// --- the check by content ---

// The widest holder text the line has room for within the window's frame.
constexpr std::size_t kHolderWidth = 20;

// "╡ Same content as GAMES\DOOM19S.ZIP Replace, Delete new, or Continue. ╞"
// over the bottom frame line; returns how many columns it took.
int ShowSameContentLine(State& s, std::string holder) {
  const ColorSet& w = s.cfg.Window1Colors;
  // The name matters more than its folder: a holder too long loses its start.
  if (holder.size() > kHolderWidth) holder = holder.substr(holder.size() - kHolderWidth);
  PrintAt(s.con, 22, 3, w.normal, "╡ Same content as "_cp);
  PrintAt(s.con, 22, 21, w.highlight, holder + " ");
  int col = 21 + static_cast<int>(holder.size()) + 1;
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"R", "eplace, "}, {"D", "elete new, or "}, {"C", "ontinue. ╞"_cp}};
  for (const auto& [letter, rest] : parts) {
    PrintAt(s.con, 22, col, w.highlight, letter);
    PrintAt(s.con, 22, col + 1, w.normal, rest);
    col += 1 + static_cast<int>(rest.size());
  }
  s.con.Beep();
  return col - 3;
}

// The frame line under the content line again: it reaches past the part
// the review restores.
void RestoreFrameLine(State& s, int width) {
  PrintAt(s.con, 22, 3, s.cfg.Window1Colors.normal, std::string(width, '\xCD'));
}

// The index position of master record n among the records named like it; 0
// when the index names it nowhere.
std::int32_t IndexPositionOf(State& s, IndexTable& table, std::int32_t n, IndexRecord& entry) {
  if (n <= 0) return 0;
  MasterRecord master;
  EndOnFileError(s, ReadMaster(s.db, n, master));
  const std::vector<std::int32_t> named = RecordsWithPrefix(table, master.name);
  EndOnFileError(s, IndexTableError(table));
  for (std::int32_t k : named) {
    if (k > s.db.indexCount) break;
    EndOnFileError(s, ReadIndex(s.db, k, entry));
    if (entry.masterRecord == n) return k;
  }
  return 0;
}

// The older versions: the records whose names share the file's first four
// characters, one at a time until the sysop chooses one.
DuplicateOutcome CheckOlderVersions(State& s, AddingRun& run, IndexTable& table,
                                    const ReviewedFile& file) {
  if (!FileExists(s.dos, kIndexFileName)) return DuplicateOutcome::none;
  const ColorSet& w = s.cfg.Window1Colors;
  ShowCheckingLine(s);
  Spin(s);
  const std::vector<std::int32_t> proposed = RecordsWithPrefix(table, file.entry.name);
  EndOnFileError(s, IndexTableError(table));
  for (std::int32_t k : proposed) {
    if (k > s.db.indexCount) break;
    Spin(s);
    IndexRecord entry;
    EndOnFileError(s, ReadIndex(s.db, k, entry));
    // The table was read at the start of the pass; the record decides.
    if (PadRight(entry.name, 12).substr(0, 4) != PadRight(file.entry.name, 12).substr(0, 4))
      continue;
    ShowMatchLine(s, entry.name);
    for (;;) {
      KeyCode key = GetKey(s, {w.normal, 3, 3});
      if (key == 'R' || key == 'r') {
        ReplaceRecord(s, run, table, k, entry, file);
        return DuplicateOutcome::replaced;
      }
      if (key == 'D' || key == 'd') {
        run.deletionQueue.push_back(s.scanDirectory + TrimRight(file.entry.name));
        return DuplicateOutcome::deleted;
      }
      if (key == 'C' || key == 'c') break;
      s.con.Beep();
    }
    ShowCheckingLine(s);
  }
  return DuplicateOutcome::none;
}

// An upload of a directory pass against the records: one of equal size and
// SHA-256 is offered for replacing as an older version is.
DuplicateOutcome CheckSameContent(State& s, AddingRun& run, IndexTable& table, ReviewedFile& file) {
  if (run.source != AddSource::directory || !run.contents.loaded() || file.availability == '-')
    return DuplicateOutcome::none;
  file.content = HashHostFile(HostPathOf(s.dos, s.scanDirectory + TrimRight(file.entry.name)));
  if (!file.content) return DuplicateOutcome::none;
  const std::int32_t size = file.entry.size;
  const std::array<std::uint8_t, 32>& sha256 = file.content->sha256;
  const std::string holder = run.contents.Holder(size, sha256);
  if (holder.empty()) return DuplicateOutcome::none;
  // A record the index names nowhere cannot be replaced: R beeps.
  const std::int32_t n = run.contents.HolderRecord(size, sha256);
  IndexRecord entry;
  const std::int32_t k = IndexPositionOf(s, table, n, entry);
  const int width = ShowSameContentLine(s, holder);
  for (;;) {
    const KeyCode key = GetKey(s, {s.cfg.Window1Colors.normal, 3, 3});
    if ((key == 'R' || key == 'r') && k > 0) {
      RestoreFrameLine(s, width);
      ReplaceRecord(s, run, table, k, entry, file);
      // A later upload of this content is told the record's new name.
      MasterRecord replaced;
      EndOnFileError(s, ReadMaster(s.db, n, replaced));
      run.contents.Reassign(size, sha256, ContentHolderText(replaced), n);
      return DuplicateOutcome::replaced;
    }
    if (key == 'D' || key == 'd') {
      RestoreFrameLine(s, width);
      run.deletionQueue.push_back(s.scanDirectory + TrimRight(file.entry.name));
      return DuplicateOutcome::deleted;
    }
    if (key == 'C' || key == 'c') {
      RestoreFrameLine(s, width);
      return DuplicateOutcome::none;
    }
    s.con.Beep();
  }
}

}  // namespace

DuplicateOutcome CheckDuplicates(State& s, AddingRun& run, IndexTable& table, ReviewedFile& file) {
  // A pass reviews every file in one ReviewedFile: no hash of the last one.
  file.content.reset();
  const DuplicateOutcome outcome = CheckOlderVersions(s, run, table, file);
  if (outcome != DuplicateOutcome::none) return outcome;
  return CheckSameContent(s, run, table, file);
}
