// What the config screens keep across calls within one run (part of State).
#pragma once

struct ConfigEditorState {
  // The entry of the colour menu last chosen; set to 1 by every run of the
  // general configuration editor and kept between its visits to the colour
  // set-up.
  int colourMenuEntry = 1;
};
