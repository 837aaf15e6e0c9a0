/*
 * Turns catalogue entries into JSON text and hands it to the caller's write callback piece by
 * piece. ExportJson lets ForEachCatalogueEntry drive the work: for each entry visited, RecordJson
 * builds one object, which is dumped and written before the next is built. In JSON Lines each
 * record carries the schema; the single document states it once, in its head.
 */
#include "jobs/catalogue/export_json.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "jobs/lists/catalogue_entries.h"
#include "platform/content_hash.h"
#include "platform/cp437.h"
#include "store/records.h"

namespace {

using Json = nlohmann::ordered_json;

std::string IsoDate(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

Json DateOrNull(const std::optional<DateTime>& when) {
  return when ? Json(IsoDate(*when)) : Json(nullptr);
}

// The CRC-32 as 8 lower-case hexadecimal digits.
std::string CrcText(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the output.
Json RecordJson(const CatalogueEntry& entry, bool withSchema) {
  Json record;
  if (withSchema) record["schema"] = kJsonSchema;
  record["area"] = entry.area;
  record["areaName"] = cp437::ToUtf8(entry.areaDescription);
  record["name"] = cp437::ToUtf8(entry.name);
  // Taken over unconverted, so it has to be UTF-8 already: dump() throws on invalid UTF-8.
  record["longName"] = entry.longName ? Json(*entry.longName) : Json(nullptr);
  record["availability"] = std::string(AvailabilityWord(entry.availability));
  record["size"] = entry.size;
  // A record that carries no date of its own is dated by its file.
  const RecordExtension known = entry.extension.value_or(RecordExtension{});
  record["dateAdded"] = DateOrNull(known.added ? known.added : entry.fileDate);
  record["fileDate"] = DateOrNull(entry.fileDate);
  Json lines = Json::array();
  for (int k = 1; k <= kDescriptionLines; ++k) lines.push_back(cp437::ToUtf8(EntryLine(entry, k)));
  record["description"] = std::move(lines);
  record["crc32"] = known.crc32 ? Json(CrcText(*known.crc32)) : Json(nullptr);
  record["sha256"] = known.sha256 ? Json(HexOf(*known.sha256)) : Json(nullptr);
  return record;
}

}  // namespace

std::string CatalogueEntryJson(const CatalogueEntry& entry) {
  return RecordJson(entry, true).dump();
}

JsonExportOutcome ExportJson(const Database& db, DosSystem& dos, const JsonExportPolicy& policy,
                             const std::function<void(std::string_view)>& write,
                             Progress& progress) {
  JsonExportOutcome outcome;
  const bool lines = policy.oneRecordPerLine;
  if (!lines) {
    Json head;
    head["schema"] = kJsonSchema;
    head["bbs"] = cp437::ToUtf8(policy.bbsName);
    // The document's head without its closing brace, the files array opened.
    std::string text = head.dump();
    // {"schema":1,"bbs":"X"} loses its last brace here, so the files array can follow as one more
    // member.
    text.pop_back();
    write(text + ",\"files\":[");
  }
  CatalogueWalk walk;
  walk.withFileDates = true;
  outcome.error = ForEachCatalogueEntry(
      db, dos, walk,
      [&](const CatalogueEntry& entry) {
        // The comma goes before a record, so none is left before the closing bracket; records must
        // be raised only after this test.
        std::string text = (!lines && outcome.records > 0) ? "," : "";
        text += RecordJson(entry, lines).dump();
        if (lines) text += '\n';
        write(text);
        ++outcome.records;
      },
      progress);
  // Written after a failed walk too, so the document still closes; outcome.error tells that it is
  // incomplete.
  if (!lines) write("]}\n");
  return outcome;
}
