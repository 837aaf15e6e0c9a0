// Sorting the master file: main menu item 7, and leaving the editor after a deletion.
#pragma once

struct State;

void SortMasterFile(State& s);
