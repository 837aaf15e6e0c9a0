// Re-creating the index from the master file: main menu item 6.
#pragma once

struct State;

void RebuildIndex(State& s);
