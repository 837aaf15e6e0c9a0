// The file area configuration editor: main menu item 5.
#pragma once

struct State;

void EditAreas(State& s);
