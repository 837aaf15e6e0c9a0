// The warning shown on entering the lists without a master file.
#pragma once

struct State;

// When CORVDATA.BBS is missing from the current directory, shows the warning
// window on page 3 and waits for a key; the lists function carries on
// either way.
void WarnIfMasterFileMissing(State& s);
