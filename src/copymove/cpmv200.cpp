#include "copymove/cpmv200.h"

#include "shell/state.h"

void CopyMoveFiles(State& s) {
  (void)s;
}
