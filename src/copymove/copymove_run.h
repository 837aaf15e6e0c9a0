// The working state of one copy/move run and the screen pieces that the
// on-line loop (cpmv200.cpp) and the off-line handling (offline.cpp) share:
// the progress screen with its two result lists, the dialog box, the
// destination check and the transfer itself.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/keys.h"

struct State;

// Reasons written into the not-moved list (19 characters each).
namespace reason {
inline constexpr std::string_view kNotInDatabase = "NOT In CORVDATA.BBS";
inline constexpr std::string_view kNoPath = "-No Path Defined!!!";
inline constexpr std::string_view kOffLine = "-Marked As OFF-LINE";
inline constexpr std::string_view kCdRom = "-Marked As CD-ROM  ";
inline constexpr std::string_view kNotOnLine = "-Not Marked ON-LINE";
inline constexpr std::string_view kOverwriteDenied = "* Overwrite Denied ";
inline constexpr std::string_view kSkipped = "* Skipped On Error!";
inline constexpr std::string_view kAlreadyInPlace = "* Already In Place ";
}  // namespace reason

struct CopyMoveRun {
  std::string sourceDir;     // upper case, ends with a backslash
  std::string mode;          // "Copy" or "Move"
  char stamp = 'Y';          // 'Y' gives transferred files the current date and time
  char offLineAction = 'N';  // 'D' delete, 'M' move, 'N' nothing
  std::string name;          // the current file
  std::int32_t size = 0;
  int doneCount = 0;
  std::int64_t totalBytes = 0;
  int leftRow = 12;   // last row written in the success list
  int rightRow = 12;  // last row written in the not-moved list
  std::string reason;
  bool refused = false;
  std::string lastOffLineDestination;
};

// How a step of the run ends: go on with the run, or return to the main menu.
enum class Flow { kGoOn, kEndRun };

// --- progress screen (progress.cpp) ---
// Draws the progress screen on page 3 over UnderPage with n files selected
// and shows page 3.
void DrawProgressScreen(State& s, int fileCount);
// The mode word at row 8, column 3 in the given colours.
void WriteModeWord(State& s, std::string_view word, bool highlight);
// The current file's name (row 6, column 11), blinking while it is transferred.
void WriteFileName(State& s, const CopyMoveRun& run, bool blinking);
// The current file's name and size.
void ShowCurrentFile(State& s, const CopyMoveRun& run);
// The done count at row 6, column 73.
void WriteDoneCount(State& s, const CopyMoveRun& run);
// The destination at row 8, column 11, padded to 64 characters.
void WriteDestination(State& s, std::string_view destination);
// One entry of the success list (left) and of the not-moved list (right).
void WriteSuccessLine(State& s, CopyMoveRun& run);
void WriteNotMovedLine(State& s, CopyMoveRun& run);

// --- the dialog box over the progress screen (dialogs.cpp) ---
// Three lines of 32 characters; text in braces is a key, shown highlighted.
struct DialogText {
  std::string_view line1, line2, line3;
};
// Composes the box on page 2 over page 3 and shows page 2.
void OpenDialog(State& s, const DialogText& text);
// Replaces the three lines of the open box.
void WriteDialogLines(State& s, const DialogText& text);
// Reads keys until one of the accepted ones arrives; every other key beeps.
KeyCode ReadChoice(State& s, std::initializer_list<KeyCode> accepted, int shellEnabled);
// Shows the progress screen (page 3) again.
void CloseDialog(State& s);
// A message box: open, wait for any key, close.
void ShowMessage(State& s, const DialogText& text);
// The error dialog after a failed transfer: kGoOn after Skip (the reason is
// set), kEndRun after Exit.
Flow AskAfterFailedTransfer(State& s, CopyMoveRun& run);

// --- destination and transfer (transfer.cpp) ---
enum class Destination {
  kReady,           // the file may be transferred
  kRefused,         // the user declined to overwrite the existing target
  kAlreadyInPlace,  // the target is the source file itself
  kEndRun,          // Esc at the sub-directory question, or a directory could not be made
};
// Shows the destination, offers to create a missing directory chain and asks
// before an existing target is overwritten.
Destination CheckDestination(State& s, CopyMoveRun& run, const std::string& destination);
// True when the destination's drive has more than 1000 bytes left after the file.
bool HasRoomFor(State& s, std::string_view destination, std::int32_t size);
// Copies (move = false) or moves the current file into the destination,
// replacing an existing target only once the new file is complete. 0 or -1.
int TransferFile(State& s, const CopyMoveRun& run, const std::string& destination, bool move);
