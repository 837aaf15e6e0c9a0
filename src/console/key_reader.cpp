/*
 * Waits for keys for the screens and runs the Alt+D trip to the command interpreter inside that
 * wait, so a caller that allows the trip never sees the key. The yes/no question uses the same
 * wait. The trip restores the pages and colours given in the caller's KeyWait, and a directory
 * that cannot be entered again ends the run on the halt screen.
 */
#include "console/key_reader.h"

#include "console/state.h"
#include "fsys/fsys.h"
#include "platform/command.h"
#include "platform/cp437.h"
#include "platform/device.h"

KeyCode GetKey(State& s, const KeyWait& wait) {
  for (;;) {
    KeyCode k = device::ReadKey(s.con);
    if (k == key::kAltD && wait.shellAllowed) {
      ShellToDos(s, wait);
      continue;
    }
    return k;
  }
}

bool ReadYesNo(State& s, const KeyWait& wait) {
  for (;;) {
    KeyCode k = GetKey(s, wait);
    if (k == key::kEnter || k == 'Y' || k == 'y') return true;
    if (k == 'N' || k == 'n') return false;
    s.con.Beep();
  }
}

void ShellToDos(State& s, const KeyWait& wait) {
  // Drive and directory are read before the interpreter starts, because commands typed there can
  // change both.
  const std::string drive = CurrentDrive(s.dos);
  const std::string dir = CurrentDir(s.dos);
  s.con.SetPages(0, 0);
  s.con.ClearPage();
  device::Present(s.con);
  device::Suspend();
  RunDosCommand(s.dos, "CLS");
  RunDosCommand(s.dos, "Echo Type EXIT [ENTER] To Return To The Program.");
  RunDosCommand(s.dos, "");
  device::Resume();
  SelectDrive(s.dos, drive);
  if (ChangeDir(s.dos, drive + "\\" + dir) != 0) HaltProgram(s);
  s.con.SetPages(wait.workPage, wait.shownPage);
  s.con.SetColors(wait.colors.fg, wait.colors.bg);
}

void HaltProgram(State& s) {
  s.con.Beep();
  s.con.SetPages(0, 0);
  s.con.SetColors(14, 4);
  s.con.ClearPage();
  s.con.PrintLine("+---------------------------------------------------------------+");
  s.con.PrintLine("│ Error!  Can't Change To Specified Directory!  Program Halted! │"_cp);
  s.con.PrintLine("│ ~~~~~~~~~~~~~~~~~~~~~{Press Any Key}~~~~~~~~~~~~~~~~~~~~~~~~~ │"_cp);
  s.con.PrintLine("+---------------------------------------------------------------+");
  device::ReadKey(s.con);
  CloseDatabase(s.db);
  device::EndProgram(1);
}
