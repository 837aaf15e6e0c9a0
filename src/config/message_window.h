// Small drawing helpers shared by the configuration screens.
#pragma once

#include <initializer_list>
#include <string_view>

#include "store/config_file.h"

struct State;

// The error-coloured 52 x 7 window at row 10, column 16 with three lines of
// text at column 18 of rows 11-13, drawn on the work page over the shown page.
void DrawMessageWindow(State& s, int workPage, int shownPage, std::string_view line1,
                       std::string_view line2, std::string_view line3);

// True for a text that is empty or holds only blanks.
bool IsBlankText(std::string_view text);
