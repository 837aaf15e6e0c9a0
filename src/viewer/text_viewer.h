// The text viewer: shows an extracted documentation member, lets the sysop
// mark up to 20 of its lines (495 characters together) and hands the marked
// lines back as one text, ready to be a description.
#pragma once

#include <string>
#include <vector>

struct State;

// Reads at most 800 lines of a text file as the viewer holds them: form
// feeds, bells and vertical tabs removed, tabs expanded to 8-column stops,
// each line cut or blank-padded to 80 columns. Lines end at LF, CR LF or a
// lone CR; a Ctrl+Z ends the text. A file that cannot be read has no lines.
std::vector<std::string> LoadViewerLines(const std::string& hostPath);

// Shows the file at hostPath on the work page (the caller's colours fg/bg,
// pages and Alt+D setting) until Esc. Returns the marked lines in file order,
// each without its leading blanks, joined with no separator and without
// trailing blanks; "" when nothing was marked. The file is deleted before
// the viewer returns.
std::string ViewTextFile(State& s, const std::string& hostPath, int fg, int bg, int workPage,
                         int shownPage, int shellEnabled);
