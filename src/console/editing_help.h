// The "Editing Commands" help window at rows 18-24.
#pragma once

struct State;

// Draws the window on page 3 (work and shown page 3); the caller has put the
// screen it covers onto page 3. Leaves the colours at HelpWindowColors.normal.
void ShowEditingHelp(State& s);
