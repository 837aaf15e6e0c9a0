#include "jobs/editor/record_search.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "store/records.h"

namespace {

// Positions between two progress reports.
constexpr std::int32_t kProgressStride = 4096;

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

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The field upper-cased contains the (upper-case) text: a plain scan that
// folds the case as it compares, as the fields are short (12 or 64 bytes).
bool Contains(std::string_view field, std::string_view text) {
  if (text.empty()) return true;
  if (text.size() > field.size()) return false;
  const char first = text[0];
  for (std::size_t i = 0; i + text.size() <= field.size(); ++i) {
    if (Upper(field[i]) != first) continue;
    std::size_t j = 1;
    while (j < text.size() && Upper(field[i + j]) == text[j]) ++j;
    if (j == text.size()) return true;
  }
  return false;
}

bool RecordMatches(const SearchQuery& q, std::string_view record) {
  switch (q.kind) {
    case SearchKind::path:
      return Contains(record.substr(kMasterPathOffset, kPathLength), q.text);
    case SearchKind::name:
      return Contains(record.substr(kMasterNameOffset, kNameLength), q.text);
    case SearchKind::availability:
      return q.text.size() == 1 && record[kMasterAvailabilityOffset] == q.text[0];
    default:
      return false;
  }
}

// Which entries match, worked out before the index is walked: for an area
// search one answer per area number, otherwise one bit per master record,
// tested in master-file order (one pass over the file, not one visit per
// index entry all over it).
struct Answers {
  std::vector<bool> area;     // area numbers 0..areaCount
  std::vector<bool> master;   // master records 1..masterRecords, at n - 1
  bool beyondMaster = false;  // an entry whose record lies past the file's end
};

FileError Work(const Database& db, const SearchQuery& q, Answers& answers) {
  if (q.kind == SearchKind::area) {
    std::vector<std::string> texts;
    if (FileError error = ReadAreaTexts(db, texts)) return error;
    for (const std::string& text : texts)
      answers.area.push_back(text.find(q.text) != std::string::npos);
    return {};
  }
  // The master file read a block at a time (a record cut short by the end of
  // the file reads as zeros).
  const std::int64_t records = db.masterFile.RoundedCount();
  answers.master.resize(static_cast<std::size_t>(records));
  FileError error =
      ForEachRecord(db.masterFile, 1, records, [&](std::int64_t n, std::string_view record) {
        answers.master[static_cast<std::size_t>(n - 1)] = RecordMatches(q, record);
      });
  if (error) return error;
  static const std::string kEmptyRecord(kMasterLength, '\0');
  answers.beyondMaster = RecordMatches(q, kEmptyRecord);
  return {};
}

bool Matches(const Answers& answers, const SearchQuery& q, const char* entry) {
  if (q.kind == SearchKind::none) return false;
  if (q.kind == SearchKind::area) {
    const std::int16_t area = GetInt16(reinterpret_cast<const std::uint8_t*>(entry));
    return area >= 0 && area < static_cast<int>(answers.area.size()) && answers.area[area];
  }
  const std::size_t m = static_cast<std::size_t>(
      RecordNumberOf(GetInt32(reinterpret_cast<const std::uint8_t*>(entry) + kIndexMasterOffset)));
  return m <= answers.master.size() ? answers.master[m - 1] : answers.beyondMaster;
}

}  // namespace

SearchOutcome FindNextRecord(const Database& db, const SearchQuery& query, std::int32_t from,
                             Progress& progress) {
  SearchOutcome outcome;
  MappedBytes index;
  if (int err = db.indexFile.MapRecords(db.indexCount, index, true)) {
    outcome.error = db.indexFile.ErrorOf(err);
    return outcome;
  }
  Answers answers;
  if (query.kind != SearchKind::none && (outcome.error = Work(db, query, answers))) return outcome;
  progress.Begin(JobStage::searching, db.indexCount);
  std::int32_t p = from;
  std::int64_t steps = 0;
  do {
    ++steps;
    if (steps == kProgressStride) {
      progress.Advance(steps, p);
      steps = 0;
    }
    if (++p > db.indexCount) p = 1;
    outcome.found =
        Matches(answers, query, index.data() + static_cast<std::size_t>(p - 1) * kIndexLength);
  } while (!outcome.found && p != from);
  if (steps > 0) progress.Advance(steps, p);
  progress.End(JobStage::searching);
  outcome.position = p;
  return outcome;
}
