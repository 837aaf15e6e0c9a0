// The check of the records' own blocks: a block the program's tag marks but
// that is damaged or belongs to another record (an older program copied it
// there), and a long-name reference that leads to no name. Both read as
// absent already; the repair clears them so that the files say so too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "jobs/maintenance/integrity_check.h"
#include "store/database.h"
#include "store/long_names.h"

// The findings (blockNotOwn, longNameBroken) of the records in use among the
// master records' bytes, the first of them numbered firstRecord, in record
// order.
std::vector<Finding> ExamineBlocks(std::string_view masterBytes, const LongNames& names,
                                   std::int64_t firstRecord = 1);
// The same for every record of the image's master file, read a block at a
// time.
void ExamineBlocks(const DatabaseImage& image, const LongNames& names, const FindingSink& sink);

// Mends the findings: a block not the record's own is cleared (zeros, as an
// older program leaves them), a broken reference is taken out of its block.
// A record is written only when it still holds what the finding saw. The
// record numbers written are returned in order.
RemovalOutcome MendBlocks(Database& db, const std::vector<Finding>& findings);
