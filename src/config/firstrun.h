// The first-run set-up, for a missing CORVANTI.CNF or FILECFG.PRO.
#pragma once

struct State;

// Explains which file is missing and runs the editor that creates it, then
// returns (the start-up cycle checks both files again); Esc ends the program.
void FirstRunSetup(State& s);
