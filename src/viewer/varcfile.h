// The archive document viewer, reached with Ctrl+V in the description editor.
#pragma once

#include <string>

struct State;

// Lists the documentation members of directory + fileName, lets the sysop
// view them and returns the text marked in the last viewing; "Not An Archive"
// or "File Not Found" when there is nothing to list.
std::string ViewArchiveDocs(State& s, const std::string& directory, const std::string& fileName,
                            int fg, int bg, int workPage, int shownPage, int shellEnabled);
