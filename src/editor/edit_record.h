// The record form's Edit command: moving over the six fields, their field
// editors and the save prompt.
#pragma once

#include <array>
#include <string_view>

#include "platform/keys.h"

struct State;

struct FormField {
  int labelRow, labelColumn;
  std::string_view label;  // five characters
  std::string_view help;   // the bottom bar's help line
};

// The six fields in field number order: Area, Path, Name, Avai, Size, Desc.
const std::array<FormField, 6>& FormFields();

// The field that an arrow key moves to from field 1-6; the same field for
// any other key.
int NextField(int field, KeyCode k);

// Edit on the shown record (its buffers filled by the browser, page 2 shown,
// page 3 holding the form without the key window). Changes stay in the
// buffers until the save prompt is accepted; the browser re-reads the record
// afterwards. Rewrites of an area are written to FILECFG.PRO at once.
void EditRecord(State& s);
