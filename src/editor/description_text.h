// The description editor's text model: 11 lines of 45 characters edited as
// one 495-character block, with the cursor on a line (1-11) and a position
// (1-45). The screen shows line L at row 6 + L and position P at column 8 + P.
#pragma once

#include <string>

#include "platform/keys.h"

struct DescriptionEdit {
  std::string text;  // 495 characters
  int line = 1;
  int pos = 1;
  bool insert = false;  // overwrite at every start
};

enum class DescriptionKeyResult {
  edited,    // the text, the cursor or the mode may have changed
  ignored,   // a key without meaning here
  viewDocs,  // Ctrl+V
  finished,  // Ctrl+S, Ctrl+A or Esc: the text is handed back as edited
};

// Acts on one key.
DescriptionKeyResult ApplyDescriptionKey(DescriptionEdit& e, KeyCode k);
