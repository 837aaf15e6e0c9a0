/*
 * Supplies a GeneralConfigEditor that ignores the state and returns at once.
 */
#include "config/conf200.h"

#include "shell/state.h"

void GeneralConfigEditor(State& s) {
  (void)s;
}
