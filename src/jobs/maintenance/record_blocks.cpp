/*
 * Finds master records whose extension block can't be read or whose long name is missing, and
 * repairs them on request. The image overload feeds the byte overload block by block and passes
 * each finding to the sink. MendBlocks takes such findings later, so it reads each record again
 * and lets StillAsFound decide before it writes.
 */
#include "jobs/maintenance/record_blocks.h"

#include "platform/text.h"
#include "store/records.h"

std::vector<Finding> ExamineBlocks(std::string_view masterBytes, const LongNames& names,
                                   std::int64_t firstRecord) {
  std::vector<Finding> findings;
  // The division drops an incomplete record at the end: 300 bytes at 134 each give 2 records.
  const std::size_t count = masterBytes.size() / kMasterLength;
  for (std::size_t i = 0; i < count; ++i) {
    MasterRecord record;
    DecodeMaster(reinterpret_cast<const std::uint8_t*>(masterBytes.data()) + i * kMasterLength,
                 record);
    if (IsDeletedName(record.name)) continue;
    Finding f;
    f.record = static_cast<std::int32_t>(firstRecord + static_cast<std::int64_t>(i));
    f.name = TrimRight(record.name);
    const std::optional<RecordExtension> block = ReadExtension(record);
    // No block and no tag is an ordinary record and gives no finding.
    if (!block && HasExtensionTag(record))
      f.kind = FindingKind::blockNotOwn;
    else if (block && block->longName && !names.At(*block->longName))
      f.kind = FindingKind::longNameBroken;
    else
      continue;
    findings.push_back(std::move(f));
  }
  return findings;
}

void ExamineBlocks(const DatabaseImage& image, const LongNames& names, const FindingSink& sink) {
  // An error already noted is kept, and nothing more is read.
  if (image.MasterRecords() <= 0 || image.readError) return;
  FileError error = ForEachRecordBlock(image.master, 1, image.MasterRecords(),
                                       [&](std::int64_t first, std::string_view block) {
                                         for (const Finding& f : ExamineBlocks(block, names, first))
                                           sink(f);
                                       });
  if (error) image.readError = error;
}

namespace {

// True when the record still shows what the finding saw.
bool StillAsFound(const Finding& f, const MasterRecord& record) {
  // The number may hold another record by now, so the name must match too, trimmed as it was for
  // the finding.
  if (IsDeletedName(record.name) || TrimRight(record.name) != f.name) return false;
  const std::optional<RecordExtension> block = ReadExtension(record);
  if (f.kind == FindingKind::blockNotOwn) return !block && HasExtensionTag(record);
  return block && block->longName;
}

}  // namespace

RemovalOutcome MendBlocks(Database& db, const std::vector<Finding>& findings) {
  RemovalOutcome outcome;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::blockNotOwn && f.kind != FindingKind::longNameBroken) continue;
    MasterRecord record;
    // Records mended before a failure stay written, so their numbers go back with the error.
    if (FileError e = ReadMaster(db, f.record, record)) return {e, outcome.removed};
    if (!StillAsFound(f, record)) continue;
    if (f.kind == FindingKind::blockNotOwn) {
      ClearExtension(record);
    } else {
      // StillAsFound has just confirmed a block with a long name, so the dereference holds.
      RecordExtension block = *ReadExtension(record);
      block.longName.reset();
      WriteExtension(record, block);
    }
    if (FileError e = WriteMaster(db, f.record, record)) return {e, outcome.removed};
    outcome.removed.push_back(f.record);
  }
  return outcome;
}
