/*
 * Carries one file from its display on the screen to a single outcome. ReviewFile draws it and
 * waits for a key, then hands it to the duplicate check, the deletion queue or the move prompt,
 * and FinishFile clears the rows used. What is decided collects in the AddingRun, as queued paths
 * and new-file entries. AsNewFileEntry builds the entry both for appending here and for replacing
 * a record in the duplicate check.
 */
#include "adding/file_review.h"

#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "jobs/adding/known_files.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "store/records.h"

namespace {

const std::string kFrameLine(65, '\xCD');  // "═" x 65
const std::string kBlanks59(59, ' ');

std::string PathOf(const State& s, const ReviewedFile& file) {
  return s.scanDirectory + TrimRight(file.entry.name);
}

void ShowFile(State& s, const ReviewedFile& file) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 9, 15, w.highlight,
          FormatWithTemplate(
              "    !     \\          \\  ########## \\      \\ \\   \\",
              {std::string(1, file.availability), file.entry.name, std::int64_t{file.entry.size},
               file.entry.dateText, file.entry.timeText}));
  // The description must reach at least to the start of the last line shown, because substr throws
  // when its offset lies past the end of the text.
  for (int line = 0; line < kDescriptionLines; ++line)
    PrintAt(s.con, 10 + line, 17, w.highlight,
            PadRight(std::string_view(file.description).substr(line * kDescriptionLineWidth), 45));
  PrintAt(s.con, 22, 3, w.normal, "╡ Press "_cp);
  int col = 11;
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"ENTER", "-Add, "}, {"D", "elete, "}, {"M", "ove, or "}, {"ESC", "-To Skip. ╞"_cp}};
  // The column advances by byte count, which works because each CP437 character is one byte: ENTER
  // at 11 puts "-Add, " at 16 and D at 22.
  for (const auto& [keyName, rest] : parts) {
    PrintAt(s.con, 22, col, w.highlight, keyName);
    col += static_cast<int>(keyName.size());
    PrintAt(s.con, 22, col, w.normal, rest);
    col += static_cast<int>(rest.size());
  }
}

// Nothing is erased from disk here; the full path goes to the run's queue. An availability other
// than '+', such as '-' or '@', queues nothing.
void QueueDeletion(State& s, AddingRun& run, const ReviewedFile& file) {
  const ColorSet& w = s.cfg.Window1Colors;
  if (file.availability == '+') {
    PrintAt(s.con, 19, 17, w.normal, " Deleted ");
    PrintAt(s.con, 19, 26, w.highlight, PathOf(s, file));
    run.deletionQueue.push_back(PathOf(s, file));
  } else {
    PrintAt(s.con, 19, 17, w.highlight, "File is not in directory!");
  }
  PrintAt(s.con, 19, 17, w.normal, kBlanks59);
}

// "Press Any Key..." on the given page, then back to the review on page 3.
void PressAnyKeyThenPage3(State& s, int page) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 22, 17, w.highlight, "Press Any Key...");
  GetKey(s, {w.normal, page, page});
  s.con.SetPages(3, 3);
  PrintAt(s.con, 21, 17, w.normal, kBlanks59);
}

// Returns false when the sysop left the move prompt empty (review again).
bool MoveReviewedFile(State& s, const ReviewedFile& file) {
  const ColorSet& w1 = s.cfg.Window1Colors;
  const ColorSet& w2 = s.cfg.Window2Colors;
  if (file.availability != '+') {
    PrintAt(s.con, 21, 17, w1.highlight, "File is not in directory!");
    PressAnyKeyThenPage3(s, 3);
    return true;
  }
  const std::string source = PathOf(s, file);
  // The window is drawn over a copy of the review on page 1, so page 3 stays intact and switching
  // back removes the window without a redraw.
  s.con.CopyPage(3, 1);
  DrawWindow(s.con, 10, 7, 68, 5, w2.normal.fg, w2.normal.bg, FrameStyle::singleLine, 1, 3);
  s.con.SetPages(1, 1);
  MoveOutcome outcome = PromptAndMoveFile(s, source);
  if (outcome == MoveOutcome::notAsked) return false;
  if (outcome == MoveOutcome::failed) s.con.Beep();
  PressAnyKeyThenPage3(s, 1);
  return true;
}

void FinishFile(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 19, 3, w.normal, std::string(65, ' '));
  PrintAt(s.con, 22, 3, w.normal, kFrameLine);
}

}  // namespace

NewFileEntry AsNewFileEntry(const ReviewedFile& file) {
  NewFileEntry entry;
  entry.name = PadRight(file.entry.name, 12);
  entry.size = file.entry.size;
  entry.availability = file.availability;
  entry.description = PadRight(file.description, 512);
  entry.longName = file.longName;
  if (file.content) {
    entry.extension.crc32 = file.content->crc32;
    entry.extension.sha256 = file.content->sha256;
  }
  return entry;
}

void AppendNewFile(AddingRun& run, const ReviewedFile& file) {
  NewFileEntry entry = AsNewFileEntry(file);
  // The name is inserted before the entry is moved into the list, since the move may leave it
  // empty.
  run.newFileNames.insert(entry.name);
  run.newFiles.push_back(std::move(entry));
  run.newFileCount = static_cast<std::int32_t>(run.newFiles.size());
}

void ReviewFile(State& s, AddingRun& run, IndexTable& table, ReviewedFile& file) {
  const ColorSet& w = s.cfg.Window1Colors;
  bool again = true;
  while (again) {
    again = false;
    ShowFile(s, file);
    for (bool decided = false; !decided;) {
      ShowAddingMemory(s);
      KeyCode k = GetKey(s, {w.normal, 3, 3});
      // Any key counts as a decision unless the last branch takes it back.
      decided = true;
      if (k == key::kEnter) {
        // After a replacement or a queued deletion the file is already dealt with, so appending it
        // as well would list it a second time.
        if (CheckDuplicates(s, run, table, file) == DuplicateOutcome::none)
          AppendNewFile(run, file);
      } else if (k == 'D' || k == 'd') {
        QueueDeletion(s, run, file);
      } else if (k == 'M' || k == 'm') {
        again = !MoveReviewedFile(s, file);
      } else if (k != key::kEsc) {
        s.con.Beep();
        PrintAt(s.con, 22, 3, w.normal, kFrameLine);
        decided = false;
      }
    }
  }
  FinishFile(s);
}
