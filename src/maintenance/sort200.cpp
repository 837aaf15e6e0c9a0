#include "maintenance/sort200.h"

#include "shell/state.h"

void SortMasterFile(State& s) {
  (void)s;
}
