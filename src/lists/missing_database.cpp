#include "lists/missing_database.h"

#include "console/buffers.h"
#include "console/getkey.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"

void WarnIfMasterFileMissing(State& s) {
  if (FileExists(s.dos, kMasterFileName) == 0) return;
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  Console& con = s.con;
  DrawWindow(con, 10, 7, 68, 5, normal.fg, normal.bg, kSingleFrame, 3, 2);
  con.SetPages(3, 3);
  con.ShowCursor(false);
  con.Locate(11, 9);
  con.Print("CORVDATA.BBS Is Not Located In Current Directory!  CORVDATA.BBS");
  con.Locate(12, 9);
  con.Print("MUST Exist Before Using This Option!  ....{ Press Any Key }....");
  GetKey(s, {{11, 1}, 3, 3});
}
