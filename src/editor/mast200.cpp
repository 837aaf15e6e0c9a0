/*
 * Provides a RunMasterEditor that returns at once, leaving the state untouched.
 */
#include "editor/mast200.h"

#include "shell/state.h"

void RunMasterEditor(State& s) {
  (void)s;
}
