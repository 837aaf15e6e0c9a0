/*
 * Runs one copy or move session from the source prompt to the closing message. The source
 * directory is read into a list first, then three questions fix the mode, the stamping and the
 * treatment of off-line files, and each listed file is looked up in the name index and handled by
 * its record's availability. CopyMoveRun carries the answers, the current file and the totals from
 * step to step. s.master must hold the current file's record before HandleOnLineFile runs, because
 * the destination comes from there.
 */
#include "copymove/cpmv200.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/buffers.h"
#include "console/getkey.h"
#include "console/keyin.h"
#include "console/state.h"
#include "console/windows.h"
#include "copymove/copymove_run.h"
#include "copymove/nameindex.h"
#include "copymove/offline.h"
#include "fsys/fsys.h"
#include "platform/clock.h"
#include "store/records.h"

namespace {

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

struct SourceFile {
  std::string name;
  std::int32_t size = 0;
};

void ShowMissingDatabase(State& s) {
  const ColorPair& error = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, error.fg, error.bg, kDoubleFrame, 3, s.UnderPage);
  PrintAt(s.con, 11, 9, "CORVDATA.BBS Is Not Located In Current Directory!  CORVDATA.BBS");
  PrintAt(s.con, 12, 9, "MUST Exist Before Using This Option!  ....{ Press Any Key }....");
  s.con.SetPages(3, 3);
  GetKey(s, error.fg, error.bg, 3, 3, 1);
}

// The source directory as typed, filled with the home path; "" after Esc.
std::string AskSourceDirectory(State& s) {
  const ColorSet& w2 = s.cfg.Window2Colors;
  DrawWindow(s.con, 10, 7, 68, 5, w2.normal.fg, w2.normal.bg, kDoubleFrame, 3, s.UnderPage);
  PrintAt(s.con, 11, 9, "   Enter The Full Path To Files That Need To Be Copied/Moved   ");
  PrintAt(s.con, 12, 9, "             Or Hit ESC To Return To The Main Menu             ");
  s.con.SetPages(3, 3);
  s.con.Locate(13, 9);
  std::string field = PadRight(s.HomePath(), 64);
  // The highlight pair is passed background first, so the input field stands out in reversed
  // colours.
  std::string answer = KeyIn(s, "ALL", field, w2.highlight.bg, w2.highlight.fg, 3, 3, 1);
  s.con.ShowCursor(false);
  return answer;
}

void ShowDiskPrompt(State& s) {
  const ColorPair& help = s.cfg.HelpWindowColors.normal;
  DrawWindow(s.con, 11, 28, 26, 5, help.fg, help.bg, kSingleFrame, 3, s.UnderPage);
  PrintAt(s.con, 12, 30, "Make Sure Correct Disk");
  PrintAt(s.con, 13, 30, "Is In Drive and Strike");
  PrintAt(s.con, 14, 30, "    ...Any Key...     ");
  s.con.SetPages(3, 3);
  GetKey(s, help.fg, help.bg, 3, 3, 1);
}

// The ordinary files of the source directory whose names have an extension,
// in the directory's own order.
std::vector<SourceFile> CollectFiles(State& s, const std::string& sourceDir) {
  // Paths are made by plain joining here and in the transfer, so sourceDir must end in a
  // backslash: "C:\UP\" gives "C:\UP\*.*".
  const std::string pattern = sourceDir + "*.*";
  std::vector<SourceFile> files;
  // The count only sizes the reservation; max keeps a negative result from turning into a huge
  // unsigned number.
  files.reserve(static_cast<std::size_t>(std::max(0, CountFiles(s.dos, pattern, attr::kArchive))));
  FindEntry entry;
  // The whole list is gathered before the first transfer, so moving files out of the directory
  // cannot disturb the search.
  for (int found = FindFirst(s.dos, entry, pattern, attr::kArchive); found == 0;
       found = FindNext(s.dos, entry)) {
    std::string name = TrimRight(entry.name);
    // "README" is dropped and "README.TXT" kept; a dropped name is neither counted nor listed as
    // not moved.
    if (name.find('.') != std::string::npos) files.push_back({name, entry.size});
  }
  return files;
}

// The three opening questions; false after Esc at the first.
bool AskQuestions(State& s, CopyMoveRun& run) {
  OpenDialog(s, kCopyOrMove);
  KeyCode k = ReadChoice(s, {'C', 'c', 'M', 'm', key::kEsc}, 2);
  if (k == key::kEsc) {
    CloseDialog(s);
    return false;
  }
  // ReadChoice lets only the listed keys through, so a key that is neither Esc nor C must be M.
  // HandleOnLineFile later compares this exact word with "Move".
  run.mode = (k == 'C' || k == 'c') ? "Copy" : "Move";
  // The box stays open between the questions; only its three lines are rewritten.
  WriteDialogLines(s, kStampQuestion);
  k = ReadChoice(s, {key::kEnter, 'Y', 'y', 'N', 'n'}, 2);
  run.stamp = (k == 'N' || k == 'n') ? 'N' : 'Y';
  WriteDialogLines(s, kOffLineQuestion);
  k = ReadChoice(s, {'D', 'd', 'M', 'm', key::kEsc}, 2);
  // Esc does not end the run here, unlike at the first question; it records 'N' for the off-line
  // files.
  run.offLineAction = k == key::kEsc ? 'N' : (k == 'D' || k == 'd') ? 'D' : 'M';
  CloseDialog(s);
  WriteModeWord(s, run.mode, false);
  return true;
}

void StampWithNow(State& s, const std::string& path) {
  // The clock is read again for each file, so the stamps within one run may differ.
  const DateTime now = Now(s.dos.fixedClock);
  SetFileStamp(s.dos, path, now.hour, now.minute, now.second, now.month, now.day, now.year);
}

// How an on-line file ends: in its area, in the not-moved list with the
// run's reason, or with the end of the run.
enum class OnLineResult { kTransferred, kNotMoved, kEndRun };

// Copies or moves an on-line file into its record's directory (s.master).
OnLineResult HandleOnLineFile(State& s, CopyMoveRun& run) {
  std::string destination = TrimRight(s.master.path);
  // "None" is the path that interactively added records carry until they are given an area.
  if (destination == "None" || destination.empty()) {
    run.reason = reason::kNoPath;
    return OnLineResult::kNotMoved;
  }
  // CheckDestination cuts off the last character to test the directory, so the backslash must be
  // there. back() needs the empty path to have been turned away above.
  if (destination.back() != '\\') destination += '\\';
  switch (CheckDestination(s, run, destination)) {
    case Destination::kEndRun:
      return OnLineResult::kEndRun;
    case Destination::kRefused:
      run.reason = reason::kOverwriteDenied;
      return OnLineResult::kNotMoved;
    case Destination::kAlreadyInPlace:
      run.reason = reason::kAlreadyInPlace;
      return OnLineResult::kNotMoved;
    case Destination::kReady:
      break;
  }
  // More than 1000 bytes must remain: with 51000 free, a file of 50000 is refused, with 51001 it
  // passes. A refusal ends the whole run, not just this file.
  if (!HasRoomFor(s, destination, run.size)) {
    ShowMessage(s, kNoSpace);
    return OnLineResult::kEndRun;
  }
  // An off-line question for an earlier file may have left a highlighted "Move" on the screen, so
  // the run's own word is written again.
  WriteModeWord(s, run.mode, false);
  WriteFileName(s, run, true);
  // The name blinks during the transfer. Any result but 0 is a failure and leaves before the
  // stamp, the count and the totals are touched.
  if (TransferFile(s, run, destination, run.mode == "Move") != 0) {
    return AskAfterFailedTransfer(s, run) == Flow::kEndRun ? OnLineResult::kEndRun
                                                           : OnLineResult::kNotMoved;
  }
  if (run.stamp == 'Y') StampWithNow(s, destination + run.name);
  ++run.doneCount;
  // The total is raised before the line is written because the line shows the running sum: files
  // of 1000 and 2500 bytes show 1000, then 3500.
  run.totalBytes += run.size;
  WriteSuccessLine(s, run);
  WriteFileName(s, run, false);
  WriteDoneCount(s, run);
  return OnLineResult::kTransferred;
}

// Looks the current file up and hands it on by its availability; every file
// that is not transferred into its area is listed with its reason.
Flow HandleFile(State& s, CopyMoveRun& run, const NameIndex& names, const SourceFile& file) {
  // CheckDestination returns this flag even when it asked nothing, so a refusal left from the
  // previous file would refuse this one too.
  run.refused = false;
  run.name = file.name;
  run.size = file.size;
  ShowCurrentFile(s, run);
  const std::int32_t masterRecord = FindMasterRecord(names, run.name);
  // The index yields record numbers from 1 up, which leaves 0 free to mean that the name was not
  // found.
  if (masterRecord == 0) {
    run.reason = reason::kNotInDatabase;
  } else {
    ReadMaster(s, masterRecord);
    const char availability = s.master.availability;
    if (availability == '+') {
      const OnLineResult result = HandleOnLineFile(s, run);
      if (result == OnLineResult::kEndRun) return Flow::kEndRun;
      if (result == OnLineResult::kTransferred) return Flow::kGoOn;
    } else if (availability == '-') {
      run.reason = reason::kOffLine;
      // Unless the run ends, an off-line file goes on to the not-moved line below, whatever was
      // done with it.
      if (HandleOffLineFile(s, run) == Flow::kEndRun) return Flow::kEndRun;
    } else {
      run.reason = availability == '@' ? reason::kCdRom : reason::kNotOnLine;
    }
  }
  WriteNotMovedLine(s, run);
  return Flow::kGoOn;
}

}  // namespace

void CopyMoveFiles(State& s) {
  s.UnderPage = 2;
  if (FileExists(s.dos, kMasterFileName) != 0) {
    ShowMissingDatabase(s);
    return;
  }
  CopyMoveRun run;
  run.lastOffLineDestination = s.HomePath();
  const std::string typed = AskSourceDirectory(s);
  if (typed.empty()) return;
  run.sourceDir = NormalizeDirectory(typed);
  // The prompt comes before CollectFiles, so the disk can be changed before its directory is read.
  if (run.sourceDir[0] == 'A' || run.sourceDir[0] == 'B') ShowDiskPrompt(s);
  const std::vector<SourceFile> files = CollectFiles(s, run.sourceDir);
  DrawProgressScreen(s, static_cast<int>(files.size()));
  if (!AskQuestions(s, run)) return;
  // The index is read only after the questions, and not at all for an empty list, which goes
  // straight to the closing message.
  const NameIndex names = files.empty() ? NameIndex{} : BuildNameIndex(s);
  for (const SourceFile& file : files)
    if (HandleFile(s, run, names, file) == Flow::kEndRun) return;
  ShowMessage(s, kNoMoreFiles);
}
