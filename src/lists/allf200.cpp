/*
 * Returns to the caller at once and leaves the state untouched.
 */
#include "lists/allf200.h"

#include "shell/state.h"

void RunListsMenu(State& s) {
  (void)s;
}
