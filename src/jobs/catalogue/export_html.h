// The static web catalogue of `corvantile export html DIR`: an index page
// with the totals and a chart, one page per area (500 files a page), the
// new files, a search page over a compact search.json, an Atom feed and one
// style sheet. Every page but the search works without JavaScript.
//
// The site is written into a new directory beside DIR and swapped in whole
// (a reader never meets half a site); an area page whose text did not change
// since the last export is the old file, linked in, not written again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "jobs/progress.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "store/database.h"

inline constexpr int kFilesPerAreaPage = 500;

struct HtmlExportPolicy {
  std::string bbsName;  // CP437, as the configuration holds it
  DateTime now;         // the export's moment: what "new" counts from
  int newDays = 14;     // a file dated within this many days is new
  // Download links: an on-line file of an area is linked as prefix + name.
  // A prefix of its own per area wins over the common one; off-line and
  // CD-ROM files are never linked.
  std::string linkPrefix;
  std::map<int, std::string> areaLinkPrefix;
};

struct HtmlExportOutcome {
  FileError error;         // a data file could not be read
  int systemError = 0;     // errno of a site file that could not be written
  std::string failedPath;  // the host path it failed on
  std::int64_t files = 0;
  int areaPagesWritten = 0;
  int areaPagesKept = 0;  // unchanged since the last export
  std::int64_t newFiles = 0;
  bool failed() const { return error || systemError != 0; }
};

// Writes the site for the host directory site (made when missing).
HtmlExportOutcome ExportHtml(const Database& db, DosSystem& dos, const std::string& site,
                             const HtmlExportPolicy& policy, Progress& progress);
