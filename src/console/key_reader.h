// The key reader and the Alt+D exit to the command interpreter.
#pragma once

#include "platform/keys.h"
#include "store/colors.h"

struct State;

// The caller's screen while it waits for a key: the colours and pages that
// the Alt+D exit restores, and whether Alt+D may exit at all.
struct KeyWait {
  ColorPair colors;
  int workPage = 0;
  int shownPage = 0;
  bool shellAllowed = true;
};

// The pair of two colour numbers (0-15 foreground, 0-7 background).
inline ColorPair PairOf(int fg, int bg) {
  return {static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg)};
}

// The pair with foreground and background exchanged (fields are edited in
// the reversed highlight pair).
inline ColorPair Reversed(const ColorPair& pair) {
  return {pair.bg, pair.fg};
}

// Waits for one key. When the shell is allowed, Alt+D runs ShellToDos and
// the wait goes on; otherwise Alt+D is returned as -32.
KeyCode GetKey(State& s, const KeyWait& wait);

// Reads keys until a yes or no: Enter, Y or y give true, N or n false;
// every other key beeps.
bool ReadYesNo(State& s, const KeyWait& wait);

// The Alt+D exit: the interactive command interpreter on page 0, then back to
// the remembered drive and directory and the caller's pages and colours.
// When that directory is gone the program halts with its message.
void ShellToDos(State& s, const KeyWait& wait);

// The halt screen: waits for a key, closes every file and ends the program.
[[noreturn]] void HaltProgram(State& s);
