#include "jobs/sort.h"

#include <cstring>
#include <string>
#include <vector>

#include "jobs/ordering.h"

namespace {

// Exchanges between two progress steps while compacting.
constexpr std::size_t kExchangeStride = 1024;

// Writes the exchanges in the order that never loses a record in use: every
// record in use goes into its hole (master, then description) before any
// deleted record is written over a record's old place. The old places lie
// together at the end of the file, above every hole, and are written last.
FileError WriteExchanges(Database& db, const std::string& masterBytes,
                         const std::vector<Exchange>& exchanges, Progress& progress) {
  RecordFile& master = db.masterFile;
  RecordFile& description = db.descriptionFile;
  const std::int32_t firstSource = exchanges.back().source;
  const std::int32_t lastSource = exchanges.front().source;
  std::string sources;
  if (int err = description.ReadRecords(firstSource, lastSource - firstSource + 1, sources))
    return description.ErrorOf(err);
  auto sourceAt = [&](std::int32_t n) {
    return sources.data() + static_cast<std::size_t>(n - firstSource) * kDescriptionLength;
  };
  auto masterAt = [&](std::int32_t n) {
    return reinterpret_cast<const std::uint8_t*>(masterBytes.data()) +
           static_cast<std::size_t>(n - 1) * kMasterLength;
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
    if (int err = master.Write(e.hole, masterAt(e.hole))) return master.ErrorOf(err);
    if (int err = description.Write(e.hole, hole)) return description.ErrorOf(err);
    if (i % kExchangeStride == kExchangeStride - 1) progress.Advance(1, 0);
  }
  const std::string tail(reinterpret_cast<const char*>(masterAt(firstSource)),
                         static_cast<std::size_t>(lastSource - firstSource + 1) * kMasterLength);
  if (int err = master.WriteRecords(firstSource, tail)) return master.ErrorOf(err);
  return description.ErrorOf(description.WriteRecords(firstSource, sources));
}

void Compact(Database& db, SortOutcome& outcome, Progress& progress) {
  progress.Begin(JobStage::compacting, db.masterCount);
  progress.Advance(1, 0);
  std::string masterBytes;
  if ((outcome.error = ReadRecordBlock(db.masterFile, db.masterCount, masterBytes))) return;
  std::vector<Exchange> exchanges = CompactMasterRecords(masterBytes, db.masterCount);
  if (!exchanges.empty() && (outcome.error = WriteExchanges(db, masterBytes, exchanges, progress)))
    return;
  progress.End(JobStage::compacting);
  db.masterCount = LastRecordInUse(masterBytes, db.masterCount);
  masterBytes.resize(static_cast<std::size_t>(db.masterCount) * kMasterLength);
  outcome.reindex = RebuildIndexFrom(db, masterBytes, progress);
  outcome.error = outcome.reindex->error;
}

void SortByArea(std::int32_t count, std::vector<IndexBytes>& index, Progress& progress) {
  progress.Begin(JobStage::sortingByArea, count);
  AreaOrder order = StartAreaOrder(index);
  for (std::int32_t gap = NextGap(count); gap > 0; gap = NextGap(gap)) {
    progress.Advance(1, gap);
    SortChainsByArea(order, gap);
  }
  ApplyAreaOrder(order, index);
  progress.End(JobStage::sortingByArea);
}

// runStart and runEnd carry from one area to the next: an area without
// records leaves them on the previous area, whose run is already in order;
// records of damaged (negative) area numbers ahead of area 0 make runEnd
// fall short of an area's last record, and that area is sorted only so far.
void SortByNameWithinAreas(int areaCount, std::vector<IndexBytes>& index, Progress& progress) {
  progress.Begin(JobStage::sortingByName, areaCount);
  const auto runs = FindAreaRuns(index);
  std::int32_t runStart = 0;
  std::int32_t runEnd = 0;
  for (int v = 0; v <= areaCount; ++v) {
    progress.Advance(1, v);
    auto run = runs.find(static_cast<std::int16_t>(v));
    if (run == runs.end()) continue;
    runStart = run->second.start;
    runEnd += run->second.length;
    SortRangeByName(index, runStart, runEnd);
  }
  progress.End(JobStage::sortingByName);
}

void SortIndex(Database& db, SortOutcome& outcome, Progress& progress) {
  std::string before, tail;
  if ((outcome.error = ReadRecordBlock(db.indexFile, db.indexCount, before, &tail))) return;
  std::vector<IndexBytes> index = SplitIndex(before);
  SortByArea(db.indexCount, index, progress);
  SortByNameWithinAreas(db.areaCount, index, progress);
  std::string after = JoinIndex(index);
  if (after == before) return;
  outcome.error = ReplaceIndexFile(db, after + tail);
  outcome.indexReplaced = !outcome.error;
}

}  // namespace

SortOutcome SortDatabase(Database& db, const SortPolicy& policy, Progress& progress) {
  SortOutcome outcome;
  if (policy.compactDeleted) Compact(db, outcome, progress);
  if (!outcome.error) SortIndex(db, outcome, progress);
  return outcome;
}
