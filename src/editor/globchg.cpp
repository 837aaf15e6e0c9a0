/*
 * Runs a pending path change over the database behind a progress window, then restores the
 * editor's view. The old path comes from the editor state and the new one from the master buffer,
 * which must therefore still hold the saved record when the pass starts.
 */
#include "editor/globchg.h"

#include "console/buffers.h"
#include "console/main_screen.h"
#include "console/state.h"
#include "console/windows.h"
#include "jobs/global_change.h"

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
    s_.con.Locate(13, 18);
    AdvanceSpinner(s_);
  }

 private:
  State& s_;
};

}  // namespace

void GlobalPathChange(State& s) {
  if (!s.editor.globalChangePending) return;
  ShowProgressWindow(s);
  s.SpinnerPhase = 0;
  GlobalChangeProgress progress(s);
  EndOnFileError(s, ChangeGlobalPath(s.db, s.editor.oldPath, s.master.path, progress).error);
  // Both numbers come from the editor state, so this brings back the shown record whatever the
  // buffers hold after the pass.
  ReadIndex(s, s.editor.position);
  ReadMaster(s, s.editor.recordNumber);
  s.editor.globalChangePending = false;
  s.con.SetPages(2, 2);
}
