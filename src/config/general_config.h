// The general configuration editor: main menu item 4.
#pragma once

struct State;

// Edits the eleven configuration items on one screen and saves CORVANTI.CNF
// when the editor is left after a change.
void GeneralConfigEditor(State& s);

// The configuration window over the main screen (page 1) on page 2, copied to
// page 3 and shown there; also used by the colour set-up to redraw it.
void DrawConfigWindow(State& s);
// The "Active Keys" window over page 3 on page 2, then page 2 shown.
void DrawConfigKeysWindow(State& s);
