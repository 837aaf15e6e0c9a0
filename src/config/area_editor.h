// The file area configuration editor: main menu item 5.
#pragma once

struct State;

// Steps through, edits and appends the areas of FILECFG.PRO (creating the
// file empty when it is missing). Needs the BBS software and BBS directory
// settings; without them it only says so.
void EditAreas(State& s);
