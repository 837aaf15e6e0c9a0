// The first-run set-up, for a missing CORVANTI.CNF or FILECFG.PRO.
#pragma once

struct State;

// Creates the missing file and returns, or ends the program itself.
void FirstRunSetup(State& s);
