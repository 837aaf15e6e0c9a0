// Small drawing helpers shared by the configuration screens.
#pragma once

#include <initializer_list>
#include <string_view>

#include "store/lcfg200.h"

struct State;

// Prints text at row/column in the colours, with the cursor hidden.
void PrintInColors(State& s, const ColorPair& colors, int row, int column, std::string_view text);

// Prints a key legend from the cursor on: the pieces alternate between a key
// (the set's highlight pair) and its meaning (the normal pair).
void PrintKeyLegend(State& s, const ColorSet& colors,
                    std::initializer_list<std::string_view> pieces);

// The error-coloured 52 x 7 window at row 10, column 16 with three lines of
// text at column 18 of rows 11-13, drawn on the work page over the shown page.
void DrawMessageWindow(State& s, int workPage, int shownPage, std::string_view line1,
                       std::string_view line2, std::string_view line3);

// True for a text that is empty or holds only blanks.
bool IsBlankText(std::string_view text);
