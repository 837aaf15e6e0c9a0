// The master file editor: main menu item 1.
#pragma once

struct State;

void RunMasterEditor(State& s);
