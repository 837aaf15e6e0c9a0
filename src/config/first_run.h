// The first-run set-up, for a missing CORVANTI.CNF or FILECFG.PRO.
#pragma once

struct State;

// Explains which file is missing and runs the editor that creates it, then
// returns (the start-up cycle checks both files again); Esc ends the program.
// For a missing FILECFG.PRO, C first makes a BBS directory that does not
// exist, and G opens the general configuration instead, so that a mistyped
// BBS directory can be corrected.
void FirstRunSetup(State& s);
