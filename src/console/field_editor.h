// KeyIn: the single-line field editor.
#pragma once

#include <string>
#include <string_view>

#include "console/key_reader.h"

struct State;

// Edits the field that starts at the work page's cursor. fieldText holds the
// initial value padded to the field width and, on return, the final contents
// (all blanks after Esc). Returns the contents without trailing blanks ("" after Esc).
// field: the field's colours, and the pages and shell permission of the
// Alt+D exit (which ShellToDos restores).
std::string KeyIn(State& s, std::string_view charClass, std::string& fieldText,
                  const KeyWait& field);

// True when the character may be typed in a field of the class.
bool CharAllowed(std::string_view charClass, unsigned char c);
