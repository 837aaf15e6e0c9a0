// The long name of the record on the form: a read-only line in the form's
// bottom frame, below the description, so that no field of the form moves.
#pragma once

struct State;
struct MasterRecord;

// Shows the long name the record's block refers to, or the plain frame when
// it has none (or the database is empty).
void ShowLongNameLine(State& s, const MasterRecord& master, bool empty);
