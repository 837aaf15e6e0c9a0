#include "jobs/maintenance/sort.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jobs/maintenance/ordering.h"

namespace {

// Exchanges between two progress steps while compacting.
constexpr std::size_t kExchangeStride = 1024;

// Writes the exchanges in the order that never loses a record in use: every
// record in use goes into its hole (master, then description) before any
// deleted record is written over a record's old place. The old places lie
// together at the end of the file, above every hole, and are written last.
//
// The master records come from the file's bytes as compacting found them
// (mapped; no write has reached them yet where they are read): a hole gets
// its source's record, a source its hole's fields with its own reserved
// bytes, made before any write.
FileError WriteExchanges(Database& db, std::string_view original,
                         const std::vector<Exchange>& exchanges, Progress& progress) {
  RecordFile& master = db.masterFile;
  RecordFile& description = db.descriptionFile;
  const std::int32_t firstSource = exchanges.back().source;
  const std::int32_t lastSource = exchanges.front().source;
  auto originalAt = [&](std::int32_t n) {
    return original.data() + static_cast<std::size_t>(n - 1) * kMasterLength;
  };
  std::string tail(originalAt(firstSource),
                   static_cast<std::size_t>(lastSource - firstSource + 1) * kMasterLength);
  for (const Exchange& e : exchanges)
    std::memcpy(tail.data() + static_cast<std::size_t>(e.source - firstSource) * kMasterLength,
                originalAt(e.hole), kMasterReservedOffset);
  std::string sources;
  if (int err = description.ReadRecords(firstSource, lastSource - firstSource + 1, sources))
    return description.ErrorOf(err);
  auto sourceAt = [&](std::int32_t n) {
    return sources.data() + static_cast<std::size_t>(n - firstSource) * kDescriptionLength;
  };
  std::string holeDescription, sourceDescription;
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    const Exchange& e = exchanges[i];
    holeDescription.assign(kDescriptionLength, '\0');
    auto* hole = reinterpret_cast<std::uint8_t*>(holeDescription.data());
    if (int err = description.Read(e.hole, hole)) return description.ErrorOf(err);
    sourceDescription.assign(sourceAt(e.source), kDescriptionLength);
    ExchangeDescriptions(holeDescription, sourceDescription);
    std::memcpy(sourceAt(e.source), sourceDescription.data(), kDescriptionLength);
    if (int err = master.Write(e.hole, reinterpret_cast<const std::uint8_t*>(originalAt(e.source))))
      return master.ErrorOf(err);
    if (int err = description.Write(e.hole, hole)) return description.ErrorOf(err);
    if (i % kExchangeStride == kExchangeStride - 1) progress.Advance(1, 0);
  }
  if (int err = master.WriteRecords(firstSource, tail)) return master.ErrorOf(err);
  return description.ErrorOf(description.WriteRecords(firstSource, sources));
}

// The master file is mapped, not copied: its mapping shows the writes of
// compacting, so the index is re-created from it afterwards.
void Compact(Database& db, SortOutcome& outcome, Progress& progress) {
  progress.Begin(JobStage::compacting, db.masterCount);
  progress.Advance(1, 0);
  MappedBytes masterBytes;
  if ((outcome.error = MapRecordBlock(db.masterFile, db.masterCount, masterBytes))) return;
  const std::vector<Exchange> exchanges = PlanCompaction(masterBytes.view(), db.masterCount);
  if (!exchanges.empty() &&
      (outcome.error = WriteExchanges(db, masterBytes.view(), exchanges, progress)))
    return;
  progress.End(JobStage::compacting);
  db.masterCount = LastRecordInUse(masterBytes.view(), db.masterCount);
  outcome.reindex = RebuildIndexFrom(
      db, masterBytes.view().substr(0, static_cast<std::size_t>(db.masterCount) * kMasterLength),
      progress);
  outcome.error = outcome.reindex->error;
}

AreaOrder SortByArea(std::int32_t count, std::string_view before, Progress& progress) {
  progress.Begin(JobStage::sortingByArea, count);
  AreaOrder order = StartAreaOrder(before);
  for (std::int32_t gap = NextGap(count); gap > 0; gap = NextGap(gap)) {
    progress.Advance(1, gap);
    SortChainsByArea(order, gap);
  }
  progress.End(JobStage::sortingByArea);
  return order;
}

// runStart and runEnd carry from one area to the next: an area without
// records leaves them on the previous area, whose run is already in order;
// records of damaged (negative) area numbers ahead of area 0 make runEnd
// fall short of an area's last record, and that area is sorted only so far.
void SortByNameWithinAreas(int areaCount, AreaOrder& order, std::string_view before,
                           Progress& progress) {
  progress.Begin(JobStage::sortingByName, areaCount);
  const auto runs = FindAreaRuns(order);
  std::int32_t runStart = 0;
  std::int32_t runEnd = 0;
  for (int v = 0; v <= areaCount; ++v) {
    progress.Advance(1, v);
    auto run = runs.find(static_cast<std::int16_t>(v));
    if (run == runs.end()) continue;
    runStart = run->second.start;
    runEnd += run->second.length;
    SortRangeByName(order, before, runStart, runEnd);
  }
  progress.End(JobStage::sortingByName);
}

// The index file mapped whole: its first indexCount entries (zeros past the
// end of the file, as a record read gives them) and the bytes beyond them.
FileError MapIndex(const Database& db, MappedBytes& mapped, std::string_view& entries,
                   std::string_view& tail) {
  const std::size_t block = static_cast<std::size_t>(db.indexCount) * kIndexLength;
  struct stat st;
  const std::size_t length =
      stat(db.indexFile.hostPath().c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (int err = mapped.Map(db.indexFile.hostPath(), std::max(block, length), true))
    return db.indexFile.ErrorOf(err);
  entries = mapped.view().substr(0, block);
  tail = length > block ? mapped.view().substr(block, length - block) : std::string_view();
  return {};
}

const char* EntryAt(std::string_view entries, std::uint32_t place) {
  return entries.data() + std::size_t{place} * kIndexLength;
}

bool SameEntries(const AreaOrder& order, std::string_view entries) {
  for (std::size_t p = 0; p < order.size(); ++p) {
    const std::uint32_t place = order.PlaceAt(p);
    if (place != p && std::memcmp(EntryAt(entries, place), EntryAt(entries, p), kIndexLength) != 0)
      return false;
  }
  return true;
}

// The sorted index streamed from the mapped entries into the new file,
// followed by whatever lay past the entries.
FileError WriteSortedIndex(Database& db, const AreaOrder& order, std::string_view entries,
                           std::string_view tail) {
  ReplacementFile out;
  if (int err = out.Open(db.indexFile.hostPath())) return {kIndexFileName, err};
  for (std::size_t p = 0; p < order.size(); ++p) {
    out.buffer().append(EntryAt(entries, order.PlaceAt(p)), kIndexLength);
    out.FlushIfFull();
  }
  out.buffer().append(tail);
  return CommitIndexFile(db, out);
}

void SortIndex(Database& db, SortOutcome& outcome, Progress& progress) {
  MappedBytes mapped;
  std::string_view before, tail;
  if ((outcome.error = MapIndex(db, mapped, before, tail))) return;
  AreaOrder order = SortByArea(db.indexCount, before, progress);
  SortByNameWithinAreas(db.areaCount, order, before, progress);
  if (SameEntries(order, before)) return;
  outcome.error = WriteSortedIndex(db, order, before, tail);
  outcome.indexReplaced = !outcome.error;
}

}  // namespace

SortOutcome SortDatabase(Database& db, const SortPolicy& policy, Progress& progress) {
  SortOutcome outcome;
  if (policy.compactDeleted) Compact(db, outcome, progress);
  if (!outcome.error) SortIndex(db, outcome, progress);
  return outcome;
}
