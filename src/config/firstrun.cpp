#include "config/firstrun.h"

#include <string>

#include "console/cp437.h"
#include "platform/device.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/areas.h"
#include "store/lcfg200.h"

// Until the set-up screens exist, a missing file ends the program with a
// message naming it.
void FirstRunSetup(State& s) {
  ShowErrorWindow(s, std::string("╡ Missing File ╞"_cp), "CORVANTI.CNF or the BBS's FILECFG.PRO is missing.",
                  "Create it, then start the program again.");
  device::EndProgram(1);
}
