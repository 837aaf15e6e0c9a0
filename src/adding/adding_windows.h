// Small screen pieces shared by the adding passes, the review and the
// duplicate check.
#pragma once

#include <string>
#include <string_view>

#include "store/config_file.h"

struct State;
struct AddingRun;

// The memory figures of the bottom bar in BarColors.normal.
void ShowAddingMemory(State& s);
// The same during a long pass: at most once per presentation interval, so a
// listing of many thousand lines does not read the figures for every line.
void ShowAddingMemoryThrottled(State& s, AddingRun& run);

// The diskette reminder window, drawn on workPage over shownPage, then shown
// on workPage; waits for a key.
void ShowDisketteReminder(State& s, int workPage, int shownPage);

// How the move prompt ended.
enum class MoveOutcome { notAsked, moved, failed };

// The move prompt of the adding passes on page 1 (rows 11-13, the source
// offered in the field) and the move itself, shown on rows 19-20 of window 1.
// A destination ending in a backslash or naming an existing directory takes
// the file under its own name; a missing directory of the target is made
// after the copy screens' question. notAsked when the sysop left the field
// empty or declined the directory (page 3 is then shown again); on failure
// row 21 says why.
MoveOutcome PromptAndMoveFile(State& s, const std::string& source);

// True when a typed path names a diskette drive (begins with A or B).
bool IsDiskettePath(std::string_view path);

// The error window of the adding passes: two message lines and
// "Press Any Key To Continue." in ErrorWindowColors on page 3; beeps and waits.
void ShowAddingError(State& s, std::string_view line1, std::string_view line2);

// The "Searching For New Files" window on page 3 over page 2, shown.
void DrawSearchWindow(State& s);
// Row 4: "Path:" and the scan directory followed by suffix.
void ShowPathLine(State& s, std::string_view suffix);

// Deletes every queued file in order, empties the queue; the pass ends
// with aborted = 0. A file that cannot be deleted (other than one gone
// already) is named in an error window with the system's reason.
void EndPass(State& s, AddingRun& run);
