/*
 * Defines EditAreas with an empty body that leaves the state untouched.
 */
#include "config/acfg200.h"

#include "shell/state.h"

void EditAreas(State& s) {
  (void)s;
}
