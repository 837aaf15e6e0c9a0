/*
 * Closes the database, then blanks and presents page 0 before the program ends.
 */
#include "console/quit.h"

#include "console/state.h"
#include "platform/device.h"

void QuitProgram(State& s) {
  CloseDatabase(s.db);
  s.con.SetPages(0, 0);
  s.con.SetColors(7, 0);
  s.con.ClearPage();
  device::Present(s.con);
  device::EndProgram(0);
}
