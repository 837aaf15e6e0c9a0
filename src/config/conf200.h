// The general configuration editor: main menu item 4.
#pragma once

struct State;

void GeneralConfigEditor(State& s);
