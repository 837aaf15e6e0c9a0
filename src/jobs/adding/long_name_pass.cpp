/*
 * Gives the long-named files of a directory DOS names and renames them on disk. GiveDosNames reads
 * the long names, sets aside files changed too recently, has PlanAliases choose names that the
 * test from TakenNear reports as free, and puts each file into one of the result lists.
 * ListingsNear finds the listings whose names count as taken, and KeepLongName stores the long
 * name of an accepted entry.
 */
#include "jobs/adding/long_name_pass.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <unordered_set>

#include "fsys/alias_rename.h"
#include "fsys/fsys.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/listing_lines.h"
#include "platform/text.h"
#include "store/long_names.h"

namespace {

// The names of the listings, upper case and trailing blanks removed.
std::unordered_set<std::string> ListedNamesOf(const DosSystem& dos,
                                              const std::vector<std::string>& listings) {
  std::unordered_set<std::string> names;
  for (const std::string& listing : listings) {
    ListingReader reader;
    // A listing that cannot be opened adds no names; a directory without FILES.BBS is no error
    // here.
    if (reader.Open(dos, listing) != 0) continue;
    for (const std::string& name : ListedNames(reader)) names.insert(TrimRight(UpperCase(name)));
  }
  return names;
}

}  // namespace

TakenName TakenNear(const DosSystem& dos, const std::string& directory,
                    const AliasNeighbours& neighbours) {
  // Both sets are read once and shared by all copies of the returned function; names that appear
  // later are not seen.
  auto onDisk = std::make_shared<std::unordered_set<std::string>>(
      ReadLongNamedFiles(dos, directory).takenNames);
  auto listed =
      std::make_shared<std::unordered_set<std::string>>(ListedNamesOf(dos, neighbours.listings));
  // Held by pointer, not copied: the table must outlive the returned function.
  const IndexTable* table = neighbours.table;
  const std::int16_t area = neighbours.area;
  return [onDisk, listed, table, area](const std::string& name) {
    return onDisk->count(name) > 0 || listed->count(name) > 0 ||
           (table && IsKnownDirectoryFile(*table, PadRight(name, kNameLength), area));
  };
}

LongNamePass GiveDosNames(DosSystem& dos, const std::string& directory,
                          const AliasNeighbours& neighbours, LongNameAction action, bool dryRun,
                          std::int64_t minAgeSeconds) {
  LongNamePass pass;
  LongNamedFiles files = ReadLongNamedFiles(dos, directory);
  if (files.longNames.empty()) return pass;
  if (action == LongNameAction::skip) {
    pass.skipped = std::move(files.longNames);
    return pass;
  }
  // Upload times come from the host clock, as for the other files.
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  std::vector<std::string> settled;
  for (std::size_t i = 0; i < files.longNames.size(); ++i) {
    // A modification time ahead of the clock counts as age 0. With a minimum of 60, a file changed
    // 20 seconds ago waits and one changed 60 seconds ago is taken.
    const std::int64_t age = std::max<std::int64_t>(0, now - files.modified[i]);
    if (minAgeSeconds > 0 && age < minAgeSeconds)
      pass.tooRecent.emplace_back(files.longNames[i], age);
    else
      settled.push_back(std::move(files.longNames[i]));
  }
  // Built only after the early returns, because it reads every listing through.
  const TakenName taken = TakenNear(dos, directory, neighbours);
  for (AliasPlan& plan : PlanAliases(std::move(settled), taken)) {
    if (!plan.alias) {
      pass.unmappable.push_back(std::move(plan.longName));
      continue;
    }
    // A dry run skips the rename but still fills the lists below.
    if (!dryRun)
      if (const int reason = RenameToAlias(dos, directory, plan.longName, *plan.alias)) {
        pass.failed.push_back({std::move(plan.longName), *plan.alias, reason});
        continue;
      }
    // Must come before the next line, which moves both names away.
    pass.longNameOfAlias[*plan.alias] = plan.longName;
    pass.renamed.push_back({std::move(plan.longName), std::move(*plan.alias)});
  }
  // One sync covers all the renames of the pass.
  if (!dryRun && !pass.renamed.empty()) SyncDirectory(dos, directory);
  return pass;
}

std::vector<std::string> ListingsNear(const Database& db, const std::string& directory,
                                      std::int16_t area) {
  std::vector<std::string> listings = {WithBackslash(directory) + "FILES.BBS"};
  AreaRecord record;
  // An area number out of range or an unreadable record leaves just the directory's own listing.
  if (area > 0 && area <= db.areaCount && !ReadArea(db, area, record)) {
    const std::string listPath = TrimRight(DecodeCurrentArea(record).listPath);
    if (!listPath.empty() && !EqualsIgnoreCase(listPath, listings.front()))
      listings.push_back(listPath);
  }
  return listings;
}

FileError KeepLongName(const DosSystem& dos, NewFileEntry& entry) {
  if (entry.longName.empty()) return {};
  std::uint32_t offset = 0;
  // On an error the entry's block stays as it was.
  if (FileError error = AppendLongName(dos, LongNameAsUtf8(entry.longName), offset)) return error;
  entry.extension.longName = offset;
  return {};
}
