// The screen pieces that the face of the copy/move job (copy_move_screen.cpp) and its
// off-line questions (off_line_questions.cpp) share: the progress screen with its two
// result lists and the dialog box.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "jobs/transfer/copy_move.h"
#include "platform/keys.h"

struct State;

// Where the two result lists of the progress screen have got to.
struct ResultLists {
  int leftRow = 12;   // last row written in the success list
  int rightRow = 12;  // last row written in the not-moved list
};

// --- progress screen (progress_screen.cpp) ---
// Draws the progress screen on page 3 over the underPage with n files selected
// and shows page 3.
void DrawProgressScreen(State& s, int fileCount);
// The mode word at row 8, column 3 in the given colours.
void WriteModeWord(State& s, std::string_view word, bool highlight);
// The current file's name (row 6, column 11), blinking while it is transferred.
void WriteFileName(State& s, std::string_view name, bool blinking);
// The current file's name and size.
void ShowCurrentFile(State& s, const SourceFile& file);
// The done count at row 6, column 73.
void WriteDoneCount(State& s, int doneCount);
// The destination at row 8, column 11, padded to 64 characters.
void WriteDestination(State& s, std::string_view destination);
// One entry of the success list (left) and of the not-moved list (right).
void WriteSuccessLine(State& s, ResultLists& lists, const SourceFile& file,
                      std::int64_t totalBytes);
void WriteNotMovedLine(State& s, ResultLists& lists, std::string_view name,
                       std::string_view reason);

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
// A message box: open, wait for any key, close. A reason (the system's
// words for a failure) is shown in the box's bottom frame line.
void ShowMessage(State& s, const DialogText& text, std::string_view reason = "");
// The error dialog after a failed transfer, with the reason in its bottom
// frame line: true after Skip, false after Exit.
bool AskAfterFailedTransfer(State& s, std::string_view reason);
