// The listing source of AddFiles: new files and their descriptions read from
// an existing FILES.BBS, on-line when the file lies next to the listing,
// CD-ROM in a CD-ROM area, off-line otherwise. The reading of the listing
// (file lines, layouts, slots) is the job's (jobs/adding/listing_lines.h,
// jobs/adding/adding.h).
#pragma once

#include "jobs/adding/adding.h"

struct State;

// Runs the listing source for the scan directory or the area's listPath.
struct AddingRun;

void RunListingPass(State& s, AddingRun& run);
