// The archive document viewer, reached with Ctrl+V in the description editor.
#pragma once

#include <string>

struct State;

// What the viewer hands back: the text marked in the last viewing ("" when
// nothing was marked or no member viewed), or why there was nothing to list
// ("Not An Archive", "File Not Found"; "" when the archive was listed).
struct ArchiveDocs {
  std::string marked;
  std::string failure;
};

// Lists the documentation members of directory + fileName and lets the sysop
// view them.
ArchiveDocs ViewArchiveDocs(State& s, const std::string& directory, const std::string& fileName,
                            int fg, int bg, int workPage, int shownPage, int shellEnabled);
