// A graceful stop of a command: SIGTERM, SIGHUP and SIGINT (systemctl stop,
// a reboot, Ctrl+C) only note the signal; the jobs ask StopRequested of
// their progress between records and files, finish the one in hand and
// return, and the command logs "stopped by signal N" and its summary. A
// second signal ends the program at once, as it would have without this.
#pragma once

// Installs the handlers; the noted signal starts as none.
void InstallStopHandlers();

// The signal that asked for the stop, 0 while none has.
int StopSignal();
