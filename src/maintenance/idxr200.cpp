#include "maintenance/idxr200.h"

#include "shell/state.h"

void RebuildIndex(State& s) {
  (void)s;
}
