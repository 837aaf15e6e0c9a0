// The question whether a catalogue list includes the files of CD-ROM areas.
#pragma once

struct State;

// Asks "Include CD-ROM files in this list (Y/n)?" at row 12, column 9 of the
// work page when some area of the table is a CD-ROM area, and stores the
// answer in s.lists.includeCdRomFiles; without a CD-ROM area the previous
// answer stays.
void AskAboutCdRomFiles(State& s);
