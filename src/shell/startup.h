// Program start and the start-up cycle that runs before every menu function.
#pragma once

struct State;

// Program start: remembers the start-up drive and directory, sets the
// built-in colours, clears the four pages and runs start-up cycles until
// the program ends. Never returns.
[[noreturn]] void RunProgram(State& s);

// Program start without the cycles (tests drive the cycle themselves).
void StartProgram(State& s);

// One start-up cycle up to the main menu: closes the files, checks for and
// loads the configuration, draws the main screen, opens the files and counts
// their records. Returns false when the first-run set-up ran instead and
// the cycle has to start again.
bool PrepareStartupCycle(State& s);

// Closes every data file the cycle opened.
void CloseAllFiles(State& s);
