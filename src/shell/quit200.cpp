/*
 * Closes the data files, presents a blank page and ends with status 0.
 */
#include "shell/quit200.h"

#include "console/state.h"
#include "platform/device.h"
#include "shell/startup.h"

void QuitProgram(State& s) {
  CloseAllFiles(s);
  s.con.SetPages(0, 0);
  s.con.SetColors(7, 0);
  s.con.ClearPage();
  device::Present(s.con);
  device::EndProgram(0);
}
