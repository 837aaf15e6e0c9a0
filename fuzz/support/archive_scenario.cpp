/*
 * Runs the description import and then the document viewer on one archive, each under its own
 * RunToEnd, so an import that ends early does not keep the viewer from running.
 */
#include "archive_scenario.h"

#include "adding/description_import_lines.h"
#include "console/state.h"
#include "fuzz_support.h"
#include "store/records.h"
#include "viewer/archive_docs.h"

namespace fuzz {

void ReadUploadedArchive(TempBbs& bbs, const std::string& fileName) {
  State& s = bbs.s();
  NewFileEntry entry;
  entry.name = PadRight(fileName, 12);
  std::string description(512, ' ');
  RunToEnd([&] { ImportArchiveDescription(s, entry, kUploadDirectory, description); });

  // All keys are queued before the viewer starts.
  scripted::PushText("1\r");
  PushKeys({key::kEnd, key::kTab, key::kHome, key::kTab, key::kPgDn, key::kTab, key::kEsc});
  scripted::PushText("2\r");
  PushKeys({key::kEsc});
  scripted::PushText("q\r");
  RunToEnd([&] { ViewArchiveDocs(s, kUploadDirectory, fileName, 7, 1, 3, 3, 1); });
}

}  // namespace fuzz
