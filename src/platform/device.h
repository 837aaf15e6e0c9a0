// The device seam between the console and the user. Two implementations are
// chosen at link time: the ncursesw terminal (the program) and the scripted
// device (tests and benchmarks).
#pragma once

#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

namespace device {

// Shows the console's shown page and cursor; only cells that changed since
// the last presentation reach the terminal.
void Present(const Screen& con);

// Presents, then waits for one key and returns its code.
KeyCode ReadKey(Screen& con);

void Beep();

// Gives the terminal back to the line-oriented world around an external
// program, and takes it again afterwards.
void Suspend();
void Resume();

// Writes text to the suspended terminal (the CLS and Echo commands).
void WriteSuspendedText(const std::string& utf8Text, bool clearFirst);

// Runs the user's interactive shell ($SHELL, else /bin/sh) in the given host
// directory while the terminal is suspended. Returns its exit status, or -1
// when it could not be started.
int RunInteractiveShell(const std::string& hostDirectory);

// Restores the terminal and ends the program with the given status, through
// the program end that main registered (SetProgramEnd).
[[noreturn]] void EndProgram(int status);

// What ends the process once the terminal is restored; it must not return.
// The program's main sets it before the first screen, so that the process
// ends in one place above every layer (the scripted device of the tests ends
// a run by throwing instead and needs none).
using ProgramEnd = void (*)(int status);
void SetProgramEnd(ProgramEnd end);

}  // namespace device
