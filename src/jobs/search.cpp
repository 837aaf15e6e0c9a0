/*
 * Finds the next index position whose record matches a query, going forward and wrapping round
 * past the end. Load first reads into memory what the kind of search needs, so the loop in
 * FindNextRecord does no file access. Matches then decodes one index entry at a time and tests
 * either its area's description or the master record it points to.
 */
#include "jobs/search.h"

#include <string_view>
#include <vector>

#include "platform/text.h"
#include "store/records.h"

namespace {

// What the search examines, read once: the index and the master file, or
// the upper-cased area descriptions (index 0 is "NONE").
struct SearchData {
  std::string index, master;
  std::int64_t masterRecords = 0;
  std::vector<std::string> areaTexts;
};

FileError ReadAreaTexts(const Database& db, std::vector<std::string>& texts) {
  texts.assign(static_cast<std::size_t>(db.areaCount) + 1, std::string());
  texts[0] = "NONE";
  for (int a = 1; a <= db.areaCount; ++a) {
    AreaRecord record;
    if (FileError error = ReadArea(db, a, record)) return error;
    texts[a] = UpperCase(record.Text(AreaField::description));
  }
  return {};
}

// Records 1..count of an open file through its handle; bytes past the end
// of the file read as zeros.
FileError ReadLeading(const RecordFile& file, std::int64_t count, std::string& bytes) {
  return file.ErrorOf(file.ReadRecords(1, count, bytes));
}

// An area search returns before the master file is read, leaving master empty and masterRecords 0;
// Matches must therefore settle that kind before it looks at a master record.
FileError Load(const Database& db, SearchKind kind, SearchData& d) {
  if (FileError error = ReadLeading(db.indexFile, db.indexCount, d.index)) return error;
  if (kind == SearchKind::area) return ReadAreaTexts(db, d.areaTexts);
  d.masterRecords = db.masterFile.RoundedCount();
  return ReadLeading(db.masterFile, d.masterRecords, d.master);
}

// Only the field is upper-cased here, so text has to arrive in upper case or its letters never
// match.
bool Contains(std::string_view field, const std::string& text) {
  return UpperCase(field).find(text) != std::string::npos;
}

bool Matches(const SearchData& d, const SearchQuery& q, std::int32_t p) {
  IndexRecord entry;
  DecodeIndex(reinterpret_cast<const std::uint8_t*>(d.index.data()) + (p - 1) * kIndexLength,
              entry);
  if (q.kind == SearchKind::area) {
    // Area 0 is valid and is searched as "NONE"; a number outside the table matches nothing.
    if (entry.area < 0 || entry.area >= static_cast<int>(d.areaTexts.size())) return false;
    return d.areaTexts[entry.area].find(q.text) != std::string::npos;
  }
  const std::int32_t m = RecordNumberOf(entry);
  // Stands in for an entry pointing past the master file's end; static, because record only views
  // it.
  static const std::string kEmptyRecord(kMasterLength, '\0');
  std::string_view record = m <= d.masterRecords ? std::string_view(d.master).substr(
                                                       (m - 1) * kMasterLength, kMasterLength)
                                                 : std::string_view(kEmptyRecord);
  switch (q.kind) {
    case SearchKind::path:
      return Contains(record.substr(kMasterPathOffset, 64), q.text);
    case SearchKind::name:
      return Contains(record.substr(kMasterNameOffset, 12), q.text);
    case SearchKind::availability:
      return q.text.size() == 1 && record[kMasterAvailabilityOffset] == q.text[0];
    default:
      return false;
  }
}

}  // namespace

SearchOutcome FindNextRecord(const Database& db, const SearchQuery& query, std::int32_t from,
                             Progress& progress) {
  SearchOutcome outcome;
  SearchData data;
  if ((outcome.error = Load(db, query.kind, data))) return outcome;
  progress.Begin(JobStage::searching, db.indexCount);
  // The start position is examined last: with 5 entries and from 3 the order is 4, 5, 1, 2, 3.
  // Without a match p is back at from, which must lie in 1..indexCount for the loop to end.
  std::int32_t p = from;
  do {
    progress.Advance(1, p);
    if (++p > db.indexCount) p = 1;
    outcome.found = Matches(data, query, p);
  } while (!outcome.found && p != from);
  progress.End(JobStage::searching);
  outcome.position = p;
  return outcome;
}
