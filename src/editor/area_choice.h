// The area choice shared by the record form's fields Area and Path: Up and
// Down step through the areas 0 ("None") to areaCount, Enter assigns the
// chosen area to the record, E rewrites the chosen area's description
// (field Area) or files directory (field Path) in FILECFG.PRO at once.
#pragma once

struct State;

void ChooseArea(State& s, bool pathField);
