#include "copymove/offline.h"

#include <string>

#include "console/getkey.h"
#include "console/keyin.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "store/records.h"

namespace {

constexpr DialogText kNoRoom = {"   Not Enough Space On Drive!   ",
                                "   {C}hange Destination Path    ",
                                "   {ESC} To Exit To Main Menu   "};

// The destination prompt over the progress screen, filled with the last
// destination; returns the answer ("" after Esc or a blank field) and leaves
// page 2 shown.
std::string PromptDestination(State& s, const CopyMoveRun& run) {
  s.con.Beep();
  const ColorSet& help = s.cfg.HelpWindowColors;
  DrawWindow(s.con, 10, 7, 68, 5, help.normal.fg, help.normal.bg, kSingleFrame, 2, 3);
  PrintAt(s.con, 11, 9, " This File Is Marked OFF-LINE.  Enter The Full Path To Drive   ");
  PrintAt(s.con, 12, 9, "      And/Or Directory Where This File Should Be Moved To.     ");
  s.con.SetPages(2, 2);
  s.con.Locate(13, 9);
  std::string field = PadRight(run.lastOffLineDestination, 64);
  std::string answer = KeyIn(s, "ALL", field, help.highlight.bg, help.highlight.fg, 2, 2, 1);
  s.con.ShowCursor(false);
  return answer;
}

// Asks until a destination is given; it becomes the last destination.
std::string AskDestination(State& s, CopyMoveRun& run) {
  for (;;) {
    WriteModeWord(s, "Move", true);
    std::string answer = PromptDestination(s, run);
    s.con.SetPages(3, 3);
    if (!answer.empty()) {
      run.lastOffLineDestination = NormalizeDirectory(answer);
      return run.lastOffLineDestination;
    }
  }
}

// Waits until the destination's drive has room for the file, letting the
// sysop name another destination. False when he ends the run instead.
bool WaitForRoom(State& s, CopyMoveRun& run, std::string& destination) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  while (!HasRoomFor(s, destination, run.size)) {
    OpenDialog(s, kNoRoom);
    s.con.Beep();
    for (;;) {
      KeyCode k = GetKey(s, normal.fg, normal.bg, 2, 2, 1);
      if (k == key::kEsc) {
        CloseDialog(s);
        return false;
      }
      if (k != 'C' && k != 'c') break;  // the same destination is checked again
      std::string answer = PromptDestination(s, run);
      if (!answer.empty()) {
        run.lastOffLineDestination = NormalizeDirectory(answer);
        destination = run.lastOffLineDestination;
        s.con.SetPages(3, 3);
        break;
      }
      s.con.Beep();
      OpenDialog(s, kNoRoom);
    }
  }
  return true;
}

// A read-only file is kept, as the DOS file system would refuse to delete it.
void DeleteOffLineFile(State& s, const CopyMoveRun& run) {
  const std::string path = run.sourceDir + run.name;
  FindEntry entry;
  if (FindFirst(s.dos, entry, path, attr::kArchive) == 0 && (entry.attributes & attr::kReadOnly))
    return;
  DeleteFile(s.dos, path);  // a file that cannot go stays and is listed like the others
}

Flow MoveOffLineFile(State& s, CopyMoveRun& run) {
  std::string destination = AskDestination(s, run);
  if (!WaitForRoom(s, run, destination)) return Flow::kEndRun;
  switch (CheckDestination(s, run, destination)) {
    case Destination::kEndRun:
      return Flow::kEndRun;
    case Destination::kRefused:
      run.reason = reason::kOverwriteDenied;
      return Flow::kGoOn;
    case Destination::kAlreadyInPlace:
      run.reason = reason::kAlreadyInPlace;
      return Flow::kGoOn;
    case Destination::kReady:
      break;
  }
  WriteFileName(s, run, true);
  if (TransferFile(s, run, destination, true) != 0) return AskAfterFailedTransfer(s, run);
  WriteFileName(s, run, false);
  WriteDoneCount(s, run);
  return Flow::kGoOn;
}

}  // namespace

Flow HandleOffLineFile(State& s, CopyMoveRun& run) {
  switch (run.offLineAction) {
    case 'D':
      DeleteOffLineFile(s, run);
      return Flow::kGoOn;
    case 'M':
      return MoveOffLineFile(s, run);
    default:
      return Flow::kGoOn;
  }
}
