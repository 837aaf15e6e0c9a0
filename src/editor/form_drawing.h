// Drawing helpers shared by the master file editor's screens: the values of
// the record form, the key lines of the key window and the yes/no prompts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "store/config_file.h"

struct State;
struct IndexRecord;

// Where the form's values start.
inline constexpr int kValueColumn = 9;
inline constexpr int kDescriptionTopRow = 7;

// Row 20 from column 3: 74 blanks in the pair, then a key line from the
// column (keys in HelpWindowColors.highlight, first piece a key when
// firstIsKey), cursor hidden.
void ShowKeyLine(State& s, const ColorPair& blanks, int column, bool firstIsKey,
                 std::initializer_list<std::string_view> pieces);

// A value of the form in Window1Colors.highlight, cursor hidden, padded or
// cut to the width.
void PrintValue(State& s, int row, int column, std::string_view text, std::size_t width);

// The eleven description lines of a 495-character text at rows 7-17,
// column 9, in the current colours, cursor hidden.
void PrintDescriptionLines(State& s, std::string_view text);

// The size as the form shows it: template "##########".
std::string SizeText(std::int32_t size);

// Edits a value of the form on page 3 under the editing-commands help
// window: KeyIn at the row and column with the exchanged highlight pair of
// Window1Colors, Alt+D allowed. Page 2 is shown again afterwards, cursor
// hidden. Returns KeyIn's result ("" after Esc or for a blank field).
std::string EditFormText(State& s, int row, int column, std::string_view value,
                         std::string_view charClass);
