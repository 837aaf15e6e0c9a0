// The eight-item main menu.
#pragma once

struct State;

// Runs the menu until an item is chosen, then runs it. Returns after menu
// items 1 to 7 (the caller starts a new cycle); item 8 and Esc end the program.
void MainMenu(State& s);
