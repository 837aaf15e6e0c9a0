/*
 * Lends all callers one stateless Progress, built on the first call.
 */
#include "jobs/progress.h"

Progress& NoProgress() {
  static Progress none;
  return none;
}
