#include "console/state.h"

#include <cstdlib>

void EndOnFileError(State& s, const FileError& error) {
  if (!error) return;
  // The handler ends the program; a State built without one has no way to
  // go on either.
  if (s.endOnFileError) s.endOnFileError(s, error);
  std::abort();
}
