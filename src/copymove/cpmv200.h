// Copying and moving files into their areas: main menu item 3.
#pragma once

struct State;

void CopyMoveFiles(State& s);
