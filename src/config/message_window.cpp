/*
 * Draws a framed warning in the error colours, leaving rows 14 and 15 inside it free for the
 * caller's prompt, and tests texts for blankness.
 */
#include "config/message_window.h"

#include "console/state.h"
#include "console/windows.h"

void DrawMessageWindow(State& s, int workPage, int shownPage, std::string_view line1,
                       std::string_view line2, std::string_view line3) {
  const ColorPair& normal = s.cfg.ErrorWindowColors.normal;
  DrawWindow(s.con, 10, 16, 52, 7, normal.fg, normal.bg, FrameStyle::doubleLine, workPage,
             shownPage);
  PrintAt(s.con, 11, 18, normal, line1);
  PrintAt(s.con, 12, 18, normal, line2);
  PrintAt(s.con, 13, 18, normal, line3);
}

bool IsBlankText(std::string_view text) {
  // A tab counts as text, since just the blank is skipped.
  return text.find_first_not_of(' ') == std::string_view::npos;
}
