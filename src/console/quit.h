// Leaving the program.
#pragma once

struct State;

// Closes the files, clears page 0 in 7 on 0 and ends the program (status 0).
[[noreturn]] void QuitProgram(State& s);
