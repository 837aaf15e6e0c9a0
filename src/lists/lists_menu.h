// The lists function, main menu item 2: the area totals, then the lists menu
// from which the catalogue lists and every area's FILES.BBS are written.
#pragma once

struct State;

// Computes the totals once, then runs the lists menu until Esc, or until the
// FILES.BBS writer cannot create a directory. Everything the visit loaded is
// dropped on return; the main menu's start-up cycle follows.
void RunListsMenu(State& s);
