// The lists menu with the area totals: main menu item 2.
#pragma once

struct State;

void RunListsMenu(State& s);
