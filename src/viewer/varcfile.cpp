/*
 * Returns an empty string whatever archive is named, and leaves the screen, the state and the file
 * untouched.
 */
#include "viewer/varcfile.h"

#include "shell/state.h"

std::string ViewArchiveDocs(State& s, const std::string& directory, const std::string& fileName,
                            int fg, int bg, int workPage, int shownPage, int shellEnabled) {
  (void)s, (void)directory, (void)fileName, (void)fg, (void)bg, (void)workPage, (void)shownPage,
      (void)shellEnabled;
  return "";
}
