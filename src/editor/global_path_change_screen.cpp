/*
 * Moves records from one path to another, with the question, window and spinner around that work.
 * OfferAreaPathChange counts the matching records and asks first, whereas GlobalPathChange acts
 * without a question on the rewrite stored in s.editor. Both do the move through ChangePath.
 */
#include "editor/global_path_change_screen.h"

#include "console/key_reader.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "jobs/editor/global_path_change.h"
#include "platform/text.h"
#include "store/database.h"

namespace {

void ShowProgressWindow(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 16, 52, 7, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.Locate(13, 20);
  s.con.Print("Making Global Changes.  Please standby...");
  s.con.SetPages(3, 3);
}

// One turn of the spinner per index entry.
class GlobalChangeProgress : public Progress {
 public:
  explicit GlobalChangeProgress(State& s) : s_(s) {}
  void Advance(std::int64_t, std::int64_t) override {
    const ColorPair& high = s_.cfg.Window2Colors.highlight;
    s_.con.SetColors(high.fg, high.bg);
    // Locating on each call keeps the spinner in one cell, two columns left of the text.
    s_.con.Locate(13, 18);
    AdvanceSpinner(s_);
  }

 private:
  State& s_;
};

void ChangePath(State& s, const std::string& oldPath, const std::string& newPath) {
  ShowProgressWindow(s);
  s.screens.spinnerPhase = 0;
  GlobalChangeProgress progress(s);
  EndOnFileError(s, ChangeGlobalPath(s.db, oldPath, newPath, progress).error);
}

bool AskToChangeRecords(State& s, std::int32_t records) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  const std::string question =
      "Change the path of the " + std::to_string(records) + " files of this area too? (";
  // Frame and blank on both sides take 4 columns and "Y/n)" takes 4 more. For 12 records the
  // question has 51 characters, so the window is 59 wide and starts at column 10.
  const int width = static_cast<int>(question.size()) + 8;
  const int column = (80 - width) / 2;
  DrawWindow(s.con, 10, column, width, 7, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3, 2);
  s.con.Locate(13, column + 2);
  PrintPieces(s.con, w2, false, {question, "Y", "/n)"});
  s.con.SetPages(3, 3);
  return ReadYesNo(s, {w2.normal, 3, 3});
}

}  // namespace

void OfferAreaPathChange(State& s, const std::string& oldPath, const std::string& newPath) {
  // A blank old path would stand for records without a path, so it is skipped. Different padding
  // alone is no change.
  if (TrimRight(oldPath).empty() || TrimRight(oldPath) == TrimRight(newPath)) return;
  const PathCount count = CountRecordsOfPath(s.db, oldPath);
  EndOnFileError(s, count.error);
  if (count.records > 0 && AskToChangeRecords(s, count.records)) ChangePath(s, oldPath, newPath);
  s.con.SetPages(2, 2);
}

void GlobalPathChange(State& s) {
  if (!s.editor.globalChangePending) return;
  // The new path comes from the master buffer, so this must run before ReadMaster refills it.
  ChangePath(s, s.editor.oldPath, s.editor.master.path);
  EndOnFileError(s, ReadIndex(s.db, s.editor.position, s.editor.index));
  EndOnFileError(s, ReadMaster(s.db, s.editor.recordNumber, s.editor.master));
  s.editor.globalChangePending = false;
  s.con.SetPages(2, 2);
}
