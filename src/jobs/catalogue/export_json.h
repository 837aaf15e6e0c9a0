// The catalogue as JSON for other programs: every file of every area, in
// index order, either as one document or as one record a line (JSON Lines).
// The layout is described in doc/export-json.md; its version is kJsonSchema.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "jobs/progress.h"
#include "platform/drives.h"
#include "store/database.h"

inline constexpr int kJsonSchema = 1;

struct CatalogueEntry;

struct JsonExportPolicy {
  bool oneRecordPerLine = false;  // JSON Lines instead of one document
  std::string bbsName;            // CP437, as the configuration holds it
};

struct JsonExportOutcome {
  FileError error;
  std::int64_t records = 0;
};

// One file as the JSON Lines export writes it (with its schema), without
// the line end.
std::string CatalogueEntryJson(const CatalogueEntry& entry);

// Hands the text to write out to `write` in pieces (each a whole record, or
// the document's opening and closing), so nothing but one record is held in
// memory. Names, descriptions and area names go out in UTF-8.
JsonExportOutcome ExportJson(const Database& db, DosSystem& dos, const JsonExportPolicy& policy,
                             const std::function<void(std::string_view)>& write,
                             Progress& progress);
