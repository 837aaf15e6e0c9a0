// The key reader and the Alt+D exit to the command interpreter.
#pragma once

#include "platform/keys.h"

struct State;

// Waits for one key. With shellEnabled = 1, Alt+D runs ShellToDos and the
// wait goes on; otherwise Alt+D is returned as -32. fg, bg and the pages
// describe the caller's screen, restored after the exit.
KeyCode GetKey(State& s, int fg, int bg, int workPage, int shownPage, int shellEnabled);

// The Alt+D exit: the interactive command interpreter on page 0, then back to
// the remembered drive and directory. When that directory is gone the program
// halts with its message.
void ShellToDos(State& s, int fg, int bg, int workPage, int shownPage);

// The halt screen: waits for a key, closes every file and ends the program.
[[noreturn]] void HaltProgram(State& s);
