// Framed windows with their drop shadow, and the cell-attribute and
// scrolling routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "store/colors.h"

struct Console;

struct State;

enum class FrameStyle { none, singleLine, doubleLine };

// Copies page shownPage onto workPage, then draws a blank box with the frame
// and a shadow one row below and two columns right. On return the work page
// is workPage, the shown page shownPage and the colours fg/bg.
void DrawWindow(Console& con, int row, int column, int width, int height, int fg, int bg,
                FrameStyle frameStyle, int workPage, int shownPage);

// fg + 16 x (bg AND 15).
std::uint8_t MakeAttribute(int fg, int bg);

// The attribute byte of a cell of the shown page.
std::uint8_t ReadCellAttribute(const Console& con, int row, int column);

// Sets (attribute AND 0xF8) on every cell of the rectangle of the page.
void SetCellAttributes(Console& con, int top, int left, int bottom, int right,
                       std::uint8_t attribute, int page);

// Moves the rectangle of the shown page up (down) by lines; freed lines are
// blanks in the attribute of the top-left cell; 0 lines blanks it all.
void ScrollUp(Console& con, int top, int left, int bottom, int right, int lines);
void ScrollDown(Console& con, int top, int left, int bottom, int right, int lines);

// Prints a title such as "╡ Main Menu ╞" at a position with the cursor hidden.
void PrintAt(Console& con, int row, int column, std::string_view text);
// The same in the given colours.
void PrintAt(Console& con, int row, int column, const ColorPair& colors, std::string_view text);

// Prints lines one below the other from a position, in the current colours;
// the cursor is left as it is.
void PrintLines(Console& con, int row, int column, std::initializer_list<std::string_view> lines);

// Prints pieces one after the other at the cursor, alternately in the set's
// highlight and normal pairs (key letters and their explanations), starting
// with the highlight pair when firstHighlighted is set.
void PrintPieces(Console& con, const ColorSet& colors, bool firstHighlighted,
                 std::initializer_list<std::string_view> pieces);

// The window that tells the sysop the master file is missing ("CORVDATA.BBS
// Is Not Located In Current Directory!"), drawn on page 3 over page 2 in
// ErrorWindowColors with the given frame, shown, cursor hidden; waits for a
// key in keyColors.
void ShowMasterFileMissing(State& s, FrameStyle frame, const ColorPair& keyColors);
