/*
 * Runs the copy and move option from the first prompt to the last message. CopyMoveFiles asks for
 * the source directory, lists its files, draws the progress screen and puts three questions whose
 * answers become the policy. RunCopyMove then does the work and calls back into CopyMoveScreen,
 * which draws the steps and turns the job's questions into dialogs. A dialog can stay open from
 * one callback to the next, and DestinationSettled closes it.
 */
#include "copy_move/copy_move_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "copy_move/off_line_questions.h"
#include "copy_move/progress_screen.h"
#include "fsys/fsys.h"
#include "jobs/transfer/copy_move.h"
#include "platform/text.h"
#include "store/database.h"

namespace {

// Each line of these dialog texts is padded to 32 characters, so a text written over another in
// the open box can cover it completely. Keep that width when changing the wording.
constexpr DialogText kCopyOrMove = {" Copy Or Move The ON-LINE Files ",
                                    "   {C}opy Files  {M}ove Files   ",
                                    "          {ESC} To Exit         "};
constexpr DialogText kStampQuestion = {"  Stamp Todays Date & Time On   ",
                                       "      Copied/Moved Files?       ",
                                       "             {Y/n}              "};
constexpr DialogText kOffLineQuestion = {"     {D}elete Off-Line Files    ",
                                         "      {M}ove Off-Line Files     ",
                                         " {ESC} To Do Nothing With Them  "};
constexpr DialogText kNoSpace = {" Not Enough Space On Drive For  ",
                                 "           This File!           ",
                                 " ..{ Press Any Key To Exit }..  "};
constexpr DialogText kNoMoreFiles = {"No More Files.  Select the Make ",
                                     "Lists Option At Main Menu To Up-",
                                     "date FILES.BBS.  Press Any Key. "};

// Both words have four letters, so one written over the other leaves nothing behind.
std::string_view ModeWord(TransferMode mode) {
  return mode == TransferMode::copy ? "Copy" : "Move";
}

// The source directory as typed, filled with the home path; "" after Esc.
std::string AskSourceDirectory(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 7, 68, 5, w2.normal.fg, w2.normal.bg, FrameStyle::doubleLine, 3,
             s.screens.underPage);
  PrintAt(s.con, 11, 9, "   Enter The Full Path To Files That Need To Be Copied/Moved   ");
  PrintAt(s.con, 12, 9, "             Or Hit ESC To Return To The Main Menu             ");
  s.con.SetPages(3, 3);
  // KeyIn edits from the work page's cursor, so the cursor must stand at the start of the field
  // before the call.
  s.con.Locate(13, 9);
  // The padding sets the width of the field, 64 characters, however short the home path is.
  std::string field = PadRight(s.HomePath(), 64);
  std::string answer = KeyIn(s, "ALL", field, {Reversed(w2.highlight), 3, 3});
  s.con.ShowCursor(false);
  return answer;
}

void ShowDiskPrompt(State& s) {
  const ColorPair& help = s.cfg.HelpWindowColors.normal;
  DrawWindow(s.con, 11, 28, 26, 5, help.fg, help.bg, FrameStyle::singleLine, 3,
             s.screens.underPage);
  PrintAt(s.con, 12, 30, "Make Sure Correct Disk");
  PrintAt(s.con, 13, 30, "Is In Drive and Strike");
  PrintAt(s.con, 14, 30, "    ...Any Key...     ");
  s.con.SetPages(3, 3);
  // The key itself is ignored, so even Esc goes on with the run.
  GetKey(s, {help, 3, 3});
}

constexpr DialogText kNoSubDirectory = {"  Sub-Directory Does Not Exist  ",
                                        "   {C}reate the Sub-Directory   ",
                                        "        or {ESC} To Exit        "};
constexpr DialogText kCannotCreate = {" ERROR Attempting To Create The ",
                                      "         Sub-Directory!         ",
                                      "  Hit Any Key To Return To Main "};
constexpr DialogText kAlreadyExists = {"      File Allready Exists      ",
                                       "  {O}verwrite Existing File Or  ",
                                       "     {ESC} To Skip This File    "};

// The three opening questions; nullopt after Esc at the first.
std::optional<CopyMovePolicy> AskQuestions(State& s) {
  OpenDialog(s, kCopyOrMove);
  KeyCode k = ReadChoice(s, {'C', 'c', 'M', 'm', key::kEsc}, 2);
  if (k == key::kEsc) {
    CloseDialog(s);
    return std::nullopt;
  }
  CopyMovePolicy policy;
  policy.mode = (k == 'C' || k == 'c') ? TransferMode::copy : TransferMode::move;
  // Reuses the box opened for the first question; it is closed only after the third answer.
  WriteDialogLines(s, kStampQuestion);
  k = ReadChoice(s, {key::kEnter, 'Y', 'y', 'N', 'n'}, 2);
  // Enter counts as yes, in line with the capital Y in the prompt.
  policy.stampNow = k != 'N' && k != 'n';
  WriteDialogLines(s, kOffLineQuestion);
  k = ReadChoice(s, {'D', 'd', 'M', 'm', key::kEsc}, 2);
  // Unlike at the first question, Esc is an ordinary answer here: the run goes on and the off-line
  // files are left alone.
  policy.offLine = k == key::kEsc           ? OffLineAction::leave
                   : (k == 'D' || k == 'd') ? OffLineAction::remove
                                            : OffLineAction::moveAway;
  CloseDialog(s);
  WriteModeWord(s, ModeWord(policy.mode), false);
  // Every other decision is the sysop's, file by file.
  policy.offLineDestination = s.HomePath();
  policy.askOffLineDestination = true;
  policy.createDirectories = Decision::ask;
  policy.overwrite = Decision::ask;
  policy.skipFailed = Decision::ask;
  return policy;
}

// The progress screen as the face of the job: each step drawn, each
// question asked in the dialog box.
class CopyMoveScreen : public CopyMoveFace {
 public:
  CopyMoveScreen(State& s, TransferMode mode) : s_(s), mode_(mode) {}

  void FileStarted(const SourceFile& file) override { ShowCurrentFile(s_, file); }
  void DestinationChosen(const std::string& destination) override {
    WriteDestination(s_, destination);
  }
  void DestinationSettled() override { CloseDialog(s_); }
  // The mode was chosen for the on-line files only, so an off-line file does not write its word.
  void TransferStarting(const SourceFile& file, bool onLine) override {
    if (onLine) WriteModeWord(s_, ModeWord(mode_), false);
    WriteFileName(s_, file.name, true);
  }
  // A transferred file gets a success line and is finished. A moved off-line file also updates the
  // name and the count, but then falls through to the not-moved line with its reason. Any other
  // result writes only that line and leaves the name and the count alone.
  void FileDone(const FileOutcome& outcome, const CopyMoveTally& tally) override {
    if (outcome.result == FileResult::transferred) {
      WriteSuccessLine(s_, lists_, outcome.file, tally.totalBytes);
      WriteFileName(s_, outcome.file.name, false);
      WriteDoneCount(s_, tally.transferred);
      return;
    }
    if (outcome.result == FileResult::offLineMoved) {
      WriteFileName(s_, outcome.file.name, false);
      WriteDoneCount(s_, tally.transferred);
    }
    WriteNotMovedLine(s_, lists_, outcome.file.name, ReasonText(outcome.result));
  }
  // Any end other than noRoom shows the directory message together with the job's reason.
  void RunEnding(RunEnd end, const std::string& reason) override {
    if (end == RunEnd::noRoom)
      ShowMessage(s_, kNoSpace);
    else
      ShowMessage(s_, kCannotCreate, reason);
  }

  bool CreateDirectories(const std::string&) override {
    OpenDialog(s_, kNoSubDirectory);
    // On consent the box stays open for DestinationSettled to close; a refusal closes it here.
    if (ReadChoice(s_, {'C', 'c', key::kEsc}, 2) != key::kEsc) return true;
    CloseDialog(s_);
    return false;
  }
  bool Overwrite(const std::string&) override {
    OpenDialog(s_, kAlreadyExists);
    return ReadChoice(s_, {'O', 'o', key::kEsc}, 2) != key::kEsc;
  }
  bool SkipAfterFailure(const SourceFile&, const std::string& reason) override {
    return AskAfterFailedTransfer(s_, reason);
  }
  std::optional<std::string> OffLineDestination(const std::string& offered) override {
    return AskOffLineDestination(s_, offered);
  }
  std::optional<std::string> NoRoomForOffLine(const std::string& destination) override {
    return AskAfterNoRoom(s_, destination);
  }

 private:
  State& s_;
  TransferMode mode_;
  ResultLists lists_;
};

}  // namespace

void CopyMoveFiles(State& s) {
  // Set before anything is drawn, because the path and disk windows below are laid over this page.
  s.screens.underPage = 2;
  if (!FileExists(s.dos, kMasterFileName)) {
    ShowMasterFileMissing(s, FrameStyle::doubleLine, s.cfg.ErrorWindowColors.normal);
    return;
  }
  const std::string typed = AskSourceDirectory(s);
  // A field blanked by hand gives the same empty text as Esc, so both return to the caller here.
  if (typed.empty()) return;
  CopyMoveRequest request;
  request.sourceDir = NormalizeDirectory(typed);
  request.fixedDiskFree = s.fixedDiskFree;
  // The listing that follows reads the disk, so the prompt for the diskette drives has to come
  // first. The test matches upper case letters only and so depends on the form NormalizeDirectory
  // returns.
  if (request.sourceDir[0] == 'A' || request.sourceDir[0] == 'B') ShowDiskPrompt(s);
  request.files = ListSourceFiles(s.dos, request.sourceDir);
  DrawProgressScreen(s, static_cast<int>(request.files.size()));
  const std::optional<CopyMovePolicy> policy = AskQuestions(s);
  // The job has not started yet, so Esc at the first question leaves without a file being copied
  // or moved.
  if (!policy) return;
  CopyMoveScreen screen(s, policy->mode);
  const CopyMoveOutcome outcome = RunCopyMove(s.db, s.dos, request, *policy, screen);
  // Comes before the closing message, because a data file error ends the program and must not be
  // followed by the text of a completed run.
  EndOnFileError(s, outcome.error);
  if (outcome.end == RunEnd::allFiles) ShowMessage(s, kNoMoreFiles);
}
