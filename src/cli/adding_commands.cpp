// corvantile import and corvantile add: new files accepted without review.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/directory_argument.h"
#include "cli/job_progress.h"
#include "fsys/fsys.h"
#include "jobs/adding.h"
#include "jobs/known_files.h"
#include "store/areas.h"

namespace {

// What the log says of one area's pass.
struct AreaText {
  int number = 0;
  std::string description;  // trailing blanks removed
};

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// " and 99,995 more" when the file shares its first four characters with
// more index names than the log names.
std::string MoreDuplicates(const ImportedFile& file) {
  const std::size_t named = file.duplicateOf.size();
  const std::size_t all = static_cast<std::size_t>(file.duplicates);
  return all > named ? " and " + std::to_string(all - named) + " more" : "";
}

// Where an added file's description came from, and its availability when
// it is not on-line.
std::string SourceText(const ImportedFile& file, bool fromListing) {
  std::string text = fromListing           ? "FILES.BBS"
                     : file.member.empty() ? "no description"
                                           : file.member;
  if (file.availability == '-') text += ", off-line";
  if (file.availability == '@') text += ", CD-ROM";
  return text;
}

// Tallies of a whole command, for its summary line.
struct AddingTally {
  std::int32_t added = 0;
  std::int32_t leftOut = 0;  // duplicates skipped
  std::int32_t skipped = 0;  // names that are no DOS names
};

void LogSkippedNames(const std::vector<std::string>& names, AddingTally& tally, EventLog& log) {
  for (const std::string& name : names) {
    log.Warning("skipped " + Quoted(name) + ": not a DOS 8.3 name");
    ++tally.skipped;
  }
}

// "area 2 Games", or "area 2" when its record cannot be read.
std::string AreaLabel(const Database& db, int a) {
  std::string label = "area " + std::to_string(a);
  AreaRecord record;
  if (a < 1 || a > db.areaCount || ReadArea(db, a, record)) return label;
  const std::string description = TrimRight(DecodeCurrentArea(record).description);
  return description.empty() ? label : label + " " + description;
}

// Uploads passed over because the database knows their names, and added
// files whose names other areas hold too.
void LogKnownNames(const Database& db, const ImportOutcome& outcome, EventLog& log) {
  for (const KnownName& known : outcome.knownNames)
    log.Warning("known name, passed over: " + known.name + " (" +
                (known.area > 0 ? AreaLabel(db, known.area) : "in the database") + ")");
  for (const ImportedFile& file : outcome.files)
    if (file.added && file.alsoInArea > 0)
      log.Info("known name, added: " + file.name + " (also in " +
               AreaLabel(db, file.alsoInArea) + ")");
}

void LogImport(const Database& db, const ImportOutcome& outcome, const AreaText& area,
               bool fromListing, AddingTally& tally, EventLog& log) {
  LogSkippedNames(outcome.passedOver, tally, log);
  LogKnownNames(db, outcome, log);
  for (const ImportedFile& file : outcome.files) {
    if (!file.duplicateOf.empty())
      log.Warning("duplicate " + file.name + " of " + Joined(file.duplicateOf) +
                  MoreDuplicates(file) + ": " + (file.added ? "added" : "skipped"));
    if (!file.added) {
      ++tally.leftOut;
      continue;
    }
    log.Info("added " + file.name + " to " + std::to_string(area.number) + " " + area.description +
             " (" + SourceText(file, fromListing) + ")");
  }
  tally.added += outcome.recordsAdded;
  if (outcome.error) log.Error(FileErrorText(outcome.error));
}

// A directory pass that could not search its directory.
void LogSearchFailure(int failure, const std::string& directory, const AreaText& area,
                      EventLog& log) {
  const std::string where = "area " + std::to_string(area.number) + " " + area.description + ": ";
  if (failure == 18) return log.Info(where + "no files in " + directory);
  log.Warning(where + "can't search " + directory + (failure == 2 ? " (no such directory)" : ""));
}

// The run of one command: the open database, the index names and the policy.
class AddingRun {
 public:
  AddingRun(CommandSession& session, EventLog& log, DuplicateAction duplicates)
      : session_(session), log_(log), progress_(log.bar()) {
    policy_.duplicates =
        duplicates == DuplicateAction::skip ? DuplicatePolicy::skipNew : DuplicatePolicy::keepBoth;
    policy_.importDescriptions = true;
    policy_.scratchDir = session.scratchDir;
  }

  // Opens the database and checks the area numbers; the exit status when
  // the command cannot go on, 0 when it can.
  int Start(const std::vector<int>& areas, const char* command) {
    if (FileError e = OpenDatabase(session_)) return Fail(e);
    for (int a : areas) {
      if (a <= session_.db.areaCount) continue;
      log_.UsageError(command, "area " + std::to_string(a) + " does not exist (FILECFG.PRO has " +
                                   std::to_string(session_.db.areaCount) + " areas)");
      return exit_status::kUsage;
    }
    return exit_status::kDone;
  }

  // The area's record; false after a data file error (logged).
  bool ReadAreaRecord(int a, CurrentArea& current, AreaText& text) {
    AreaRecord record;
    if (FileError e = ReadArea(session_.db, a, record)) {
      Fail(e);
      return false;
    }
    current = DecodeCurrentArea(record);
    text = {a, TrimRight(current.description)};
    return true;
  }

  // An upload directory into the records of an area.
  bool AddFrom(const std::string& directory, const CurrentArea& current, const AreaText& area) {
    IndexTable table;
    if (FileError e = LoadIndexTable(session_.db, table)) {
      Fail(e);
      return false;
    }
    LogSkippedNames(NamesOutsideDos(session_.dos, directory), tally_, log_);
    // The uploads go to the areas of their names later: a name known in
    // any area is passed over.
    ImportPolicy policy = policy_;
    policy.knownInAnyArea = true;
    const ImportOutcome outcome = ImportDirectory(
        session_.db, session_.dos, table, directory, IsCdRomArea(current.cdRom) ? '@' : '+',
        {static_cast<std::int16_t>(area.number), current.filesPath}, policy, progress_);
    LogDirectoryPass(outcome, directory, area);
    return !outcome.error;
  }

  // The editor's Import, or the part of it the scope names.
  bool ImportAreas(const ImportScope& scope) {
    // What the log says of each area, and the names its directory hides,
    // taken before the import (it adds no such names).
    std::map<int, AreaSide> sides;
    for (int a = 1; a <= session_.db.areaCount; ++a) {
      if (!scope.areas.empty() && std::count(scope.areas.begin(), scope.areas.end(), a) == 0)
        continue;
      CurrentArea current;
      AreaSide& side = sides[a];
      if (!ReadAreaRecord(a, current, side.text)) return false;
      const std::string directory = TrimRight(current.filesPath);
      if (!directory.empty()) side.directory = WithBackslash(directory);
      if (scope.directories && !directory.empty())
        side.hiddenNames = NamesOutsideDos(session_.dos, side.directory);
    }
    const std::vector<AreaImport> imports = ImportAllAreas(
        session_.db, session_.dos, HomePath(session_.dos), policy_, progress_, scope);
    for (const AreaImport& i : imports)
      LogImport(session_.db, i.fromListing, sides[i.area].text, true, tally_, log_);
    for (const AreaImport& i : imports) {
      const AreaSide& side = sides[i.area];
      if (side.directory.empty() || !scope.directories) continue;
      LogSkippedNames(side.hiddenNames, tally_, log_);
      LogDirectoryPass(i.fromDirectory, side.directory, side.text);
    }
    return imports.empty() ||
           (!imports.back().fromListing.error && !imports.back().fromDirectory.error);
  }

  int Finish(const std::string& command) {
    log_.Summary(command + ": " + Counted(tally_.added, "file", "files") + " added, " +
                 Counted(tally_.leftOut, "duplicate", "duplicates") + " left out, " +
                 Counted(tally_.skipped, "name", "names") + " skipped");
    return log_.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
  }

  int areaCount() const { return session_.db.areaCount; }

 private:
  int Fail(const FileError& e) {
    log_.Error(FileErrorText(e));
    return exit_status::kErrors;
  }

  CommandSession& session_;
  EventLog& log_;
  // An area as the import's log sees it.
  struct AreaSide {
    AreaText text;
    std::string directory;  // its files directory ending in a backslash; "" for none
    std::vector<std::string> hiddenNames;
  };

  void LogDirectoryPass(const ImportOutcome& outcome, const std::string& directory,
                        const AreaText& area) {
    if (outcome.searchFailure != 0) LogSearchFailure(outcome.searchFailure, directory, area, log_);
    LogImport(session_.db, outcome, area, false, tally_, log_);
  }

  BarProgress progress_;
  ImportPolicy policy_;
  AddingTally tally_;
};

}  // namespace

int RunImportCommand(const ImportRequest& request, CommandSession& session, EventLog& log) {
  AddingRun run(session, log, request.duplicates);
  if (int status = run.Start(request.areas, "import")) return status;
  ImportScope scope;
  scope.areas = request.areas;
  scope.listings = request.sources != ImportSources::directoriesOnly;
  scope.directories = request.sources != ImportSources::listingsOnly;
  if (!run.ImportAreas(scope)) return exit_status::kErrors;
  return run.Finish("import");
}

int RunAddCommand(const AddRequest& request, CommandSession& session, EventLog& log) {
  DirectoryArgument source = DosDirectory(session.dos, request.directory);
  if (!source.error.empty()) {
    log.UsageError("add", source.error);
    return exit_status::kUsage;
  }
  AddingRun run(session, log, request.duplicates);
  if (int status = run.Start({request.area}, "add")) return status;
  CurrentArea current;
  AreaText area;
  if (!run.ReadAreaRecord(request.area, current, area)) return exit_status::kErrors;
  if (!run.AddFrom(source.dosPath, current, area)) return exit_status::kErrors;
  return run.Finish("add");
}
