#include "editor/addcmds.h"

#include "shell/state.h"

void ResetAddSettings(State& s) { (void)s; }

void AddNewFiles(State& s) { (void)s; }

void ImportAllAreas(State& s) { (void)s; }

bool OfferImport(State& s) {
  (void)s;
  return false;
}
