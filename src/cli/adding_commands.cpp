// corvantile import and corvantile add: new files accepted without review.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/bar_progress.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/directory_argument.h"
#include "cli/stop_signals.h"
#include "fsys/fsys.h"
#include "jobs/adding/adding.h"
#include "jobs/adding/known_files.h"
#include "platform/host_files.h"
#include "store/areas.h"

namespace {

// What the log says of one area's pass.
struct AreaText {
  // Counted from 1: ImportAreas walks 1 to areaCount, and AreaLabel refuses anything below 1. The
  // 0 here marks a text that has not been filled yet.
  int number = 0;
  std::string description;  // trailing blanks removed
};

// The separator depends on whether text is still empty, so A.ZIP and B.ZIP give "A.ZIP, B.ZIP" and
// an empty list gives "".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// " and 99,995 more" when the file shares its first four characters with
// more index names than the log names.
std::string MoreDuplicates(const ImportedFile& file) {
  // Both counts are unsigned, so the comparison must guard the subtraction, which would otherwise
  // wrap to a huge number. With 12 duplicates of which 8 are named the text is " and 4 more"; with
  // 8 of 8 it is empty.
  const std::size_t named = file.duplicateOf.size();
  const std::size_t all = static_cast<std::size_t>(file.duplicates);
  return all > named ? " and " + std::to_string(all - named) + " more" : "";
}

// Where an added file's description came from, and its availability when
// it is not on-line.
std::string SourceText(const ImportedFile& file, bool fromListing) {
  // The listing wins over any archive member. A file from a directory pass names the member its
  // description came from, so FILE_ID.DIZ in a CD-ROM area reads "FILE_ID.DIZ, CD-ROM".
  std::string text = fromListing           ? "FILES.BBS"
                     : file.member.empty() ? "no description"
                                           : file.member;
  // On-line files carry '+' and get no suffix; only '-' and '@' are worth a word in the log.
  if (file.availability == '-') text += ", off-line";
  if (file.availability == '@') text += ", CD-ROM";
  return text;
}

// Tallies of a whole command, for its summary line.
struct AddingTally {
  // Raised in FileSettled, one file at a time, while accepted is raised in PassDone from the whole
  // outcome. The two can therefore differ when a pass ends early, and Finish prints both in that
  // case.
  std::int32_t added = 0;
  std::int32_t leftOut = 0;         // duplicates skipped
  // Links passed over, long names that map to nothing and renames that failed are counted here
  // too.
  std::int32_t skipped = 0;         // names that are no DOS names
  std::int32_t accepted = 0;        // files to be added, written or not
  std::int32_t withoutArj = 0;      // ARJ archives left without a description: no arj
  std::int32_t withoutScratch = 0;  // the same: the scratch directory is gone
  std::int32_t limitsHit = 0;       // archives whose description read met a limit
  std::int32_t renamed = 0;         // long-named files given their DOS names
};

// Takes the text already held for the area, so it needs no database access. AreaLabel is the one
// to use when only a number is at hand.
std::string AreaName(const AreaText& area) {
  return "area " + std::to_string(area.number) + " " + area.description;
}

// What a listing pass passed over beyond its names: the lines that belong to
// no file (those a pass keeps, then how many more), and the listed files that
// are not next to the listing.
void LogListingNotices(const ImportOutcome& outcome, const AreaText& area, AddingTally& tally,
                       EventLog& log) {
  const std::string where = AreaName(area) + ": FILES.BBS line ";
  for (const ListingNotice& notice : outcome.unplacedLines)
    log.Warning(where + std::to_string(notice.line) + " passed over: " + Quoted(notice.text));
  // The outcome keeps only some of the entries but counts them all, so this reports the rest in
  // one line: 130 counted with 100 kept logs "30 more". Nothing is logged when all were kept.
  const auto more = [&](std::int64_t all, std::size_t kept, const char* what) {
    if (all > static_cast<std::int64_t>(kept))
      log.Warning(AreaName(area) + ": " + std::to_string(all - static_cast<std::int64_t>(kept)) +
                  " more " + what + " passed over");
  };
  more(outcome.unplacedCount, outcome.unplacedLines.size(), "FILES.BBS lines");
  more(outcome.passedOverCount, outcome.passedOver.size(), "names that are no DOS 8.3 names");
  // Only the surplus is added, because PassDone has already sent the kept names through
  // LogSkippedNames, which counts each one. Adding passedOverCount whole would count those names
  // twice.
  tally.skipped +=
      static_cast<std::int32_t>(outcome.passedOverCount - std::int64_t(outcome.passedOver.size()));
  // Goes through every file of the outcome, whether it was added or left out as a duplicate.
  for (const ImportedFile& file : outcome.files)
    if (file.availability == '-')
      log.Warning(AreaName(area) + ": listed " + file.name + " is not next to the listing");
}

// "area 2 Games", or "area 2" when its record cannot be read.
std::string AreaLabel(const Database& db, int a) {
  std::string label = "area " + std::to_string(a);
  AreaRecord record;
  // The range test comes first so that ReadArea is asked only for records from 1 to areaCount. A
  // read error is not reported from here: the label merely falls back to the number, as it serves
  // only to word another message.
  if (a < 1 || a > db.areaCount || ReadArea(db, a, record)) return label;
  const std::string description = TrimRight(DecodeCurrentArea(record).description);
  return description.empty() ? label : label + " " + description;
}

// Uploads passed over because the database knows their names.
void LogKnownNames(const Database& db, const ImportOutcome& outcome, EventLog& log) {
  // A known name without a positive area number has no area to show, so it is reported as being in
  // the database.
  for (const KnownName& known : outcome.knownNames)
    log.Warning("known name, passed over: " + known.name + " (" +
                (known.area > 0 ? AreaLabel(db, known.area) : "in the database") + ")");
}

// A directory pass that could not search its directory: a warning either
// way, since a directory that cannot be read hides every upload in it.
void LogSearchFailure(DosError failure, const std::string& directory, const AreaText& area,
                      EventLog& log) {
  const std::string where = "area " + std::to_string(area.number) + " " + area.description + ": ";
  // A directory that was searched and found empty is normal and only noted. A missing directory is
  // an error, and any other failure is a warning that the directory can't be read.
  if (failure == DosError::noMoreFiles) return log.Info(where + "no files in " + directory);
  if (failure == DosError::fileNotFound)
    return log.Error(where + "can't search " + directory + " (no such directory)");
  log.Warning(where + "can't read " + directory);
}

// The run of one command: the open database, the index names and the policy.
// It hears of the import as it goes and logs each event when it happens.
class LoggedImport : public ImportEvents {
 public:
  // The session and the log are held by reference and must outlive this object. Nothing is opened
  // here; Start has to succeed before any area is read or imported.
  LoggedImport(CommandSession& session, EventLog& log, DuplicateAction duplicates,
               int minAgeSeconds, bool dryRun, LongNameAction longNames)
      : session_(session), log_(log), progress_(log.bar()) {
    policy_.minAgeSeconds = minAgeSeconds;
    policy_.longNames = longNames;
    policy_.dryRun = dryRun;
    // Whatever is not an explicit skip becomes keepBoth, so a lookalike is added and logged unless
    // the command asked to leave it out.
    policy_.duplicates =
        duplicates == DuplicateAction::skip ? DuplicatePolicy::skipNew : DuplicatePolicy::keepBoth;
    policy_.importDescriptions = true;
    policy_.scratchDir = session.scratchDir;
    // The import calls back through this pointer, so the object must stay where it is while a pass
    // runs. A copy of it would still send its events to the first object.
    policy_.events = this;
  }

  // Opens the database and checks the area numbers; the exit status when
  // the command cannot go on, 0 when it can.
  int Start(const std::vector<int>& areas, const char* command) {
    // The database must be open before the loop, since areaCount comes from it. An empty list of
    // areas passes the check and means every area to ImportAreas.
    if (FileError e = OpenDatabase(session_)) return Fail(e);
    for (int a : areas) {
      if (a <= session_.db.areaCount) continue;
      log_.UsageError(command, "area " + std::to_string(a) + " does not exist (FILECFG.PRO has " +
                                   std::to_string(session_.db.areaCount) + " areas)");
      // The callers tell this status from the others: a usage error ends the command without a
      // summary, while a failed open still goes through Finish.
      return exit_status::kUsage;
    }
    return exit_status::kDone;
  }

  // The area's record; false after a data file error (logged).
  bool ReadAreaRecord(int a, CurrentArea& current, AreaText& text) {
    AreaRecord record;
    // On failure current and text are left as they were, and Fail has already logged the error and
    // set ended_, so callers need only stop.
    if (FileError e = ReadArea(session_.db, a, record)) {
      Fail(e);
      return false;
    }
    current = DecodeCurrentArea(record);
    text = {a, TrimRight(current.description)};
    return true;
  }

  // An upload directory into the records of an area.
  void AddFrom(const std::string& directory, const CurrentArea& current, const AreaText& area) {
    // The index names are loaded before anything is searched, because ImportDirectory compares the
    // uploads with this table. A failed load ends the command with no file touched by the import.
    IndexTable table;
    if (FileError e = LoadIndexTable(session_.db, table)) {
      Fail(e);
      return;
    }
    // Here side_ and fromListing_ are set by hand, as PassStarted does for the import command. It
    // must happen before ImportDirectory, because FileSettled reads the area's text through side_
    // for each file added.
    side_ = &sides_[area.number];
    side_->text = area;
    side_->directory = directory;
    fromListing_ = false;
    // The uploads go to the areas of their names later: a name known in
    // any area is passed over.
    ImportPolicy policy = policy_;
    // Set on a copy, so policy_ keeps its own setting.
    policy.knownInAnyArea = true;
    // Two directories are at work: the uploads are searched for in directory, but the area's own
    // filesPath is passed along with its number. The availability mark follows the area's CD-ROM
    // flag. The narrowing to 16 bits relies on Start having checked the number against areaCount.
    const ImportOutcome outcome = ImportDirectory(
        session_.db, session_.dos, table, directory, IsCdRomArea(current.cdRom) ? '@' : '+',
        {static_cast<std::int16_t>(area.number), current.filesPath}, policy, progress_);
    // Called directly, so that this single pass is logged and tallied in the same way as a pass of
    // the import command.
    PassDone(area.number, false, outcome);
  }

  // The editor's Import, or the part of it the scope names; false after a
  // data file error (logged).
  bool ImportAreas(const ImportScope& scope) {
    // What the log says of each area.
    for (int a = 1; a <= session_.db.areaCount; ++a) {
      // An empty scope names every area. Otherwise areas outside it get no entry in sides_ and
      // their records are not read here.
      if (!scope.areas.empty() && std::count(scope.areas.begin(), scope.areas.end(), a) == 0)
        continue;
      CurrentArea current;
      AreaSide& side = sides_[a];
      // All the records are read before the import begins, so one that can't be read stops the
      // command before any pass has started.
      if (!ReadAreaRecord(a, current, side.text)) return false;
      const std::string directory = TrimRight(current.filesPath);
      // An area without a files directory keeps "" here, which later keeps PassDone from reporting
      // a failed search for it.
      if (!directory.empty()) side.directory = WithBackslash(directory);
    }
    // The results arrive through PassStarted, FileSettled and PassDone, which is why sides_ has to
    // be filled first.
    ImportAllAreas(session_.db, session_.dos, HomePath(session_.dos), policy_, progress_, scope);
    return true;
  }

  void PassStarted(int area, bool fromListing) override {
    // Must name an area that ImportAreas has filled in; for any other number the map would create
    // a blank entry, and the log lines would show area 0.
    side_ = &sides_[area];
    fromListing_ = fromListing;
  }

  // Each long name as the pass dealt with it, before the files it added.
  void LongNamesGiven(const LongNamePass& pass) override {
    // Four outcomes are told apart: renamed, skipped by policy, impossible to map, and failed on
    // disk. The last three count as skipped names, the first only as renamed.
    for (const RenamedFile& file : pass.renamed) {
      log_.Info("renamed " + Quoted(file.longName) + " to " + file.alias);
      ++tally_.renamed;
    }
    LogSkippedNames(pass.skipped);
    for (const std::string& name : pass.unmappable) {
      log_.Warning("skipped " + Quoted(name) + ": nothing of the name maps to a DOS name");
      ++tally_.skipped;
    }
    for (const RenameFailure& failed : pass.failed) {
      log_.Warning("skipped " + Quoted(failed.longName) + ": can't rename it to " + failed.alias +
                   ": " + ReasonOf(failed.reason));
      ++tally_.skipped;
    }
  }

  void FileSettled(const ImportedFile& file) override {
    // A file can match by content and by name at once and then gets both warnings. Each ends with
    // what became of the file, so either line can be read alone.
    if (!file.sameContentAs.empty())
      log_.Warning("duplicate " + file.name + ": same content as " + file.sameContentAs + ": " +
                   (file.added ? "added" : "skipped"));
    if (!file.duplicateOf.empty())
      log_.Warning("duplicate " + file.name + " of " + Joined(file.duplicateOf) +
                   MoreDuplicates(file) + ": " + (file.added ? "added" : "skipped"));
    // The duplicate warnings above are already written, so a file left out needs only to be
    // counted.
    if (!file.added) {
      ++tally_.leftOut;
      return;
    }
    ++tally_.added;
    // The file is in the records all the same and has been counted as added. The return skips the
    // line naming its description source and the note about another area.
    if (file.unreadable)
      return log_.Warning("added " + file.name + " to " + std::to_string(side_->text.number) + " " +
                          side_->text.description + ", but it can't be read");
    log_.Info("added " + file.name + " to " + std::to_string(side_->text.number) + " " +
              side_->text.description + " (" + SourceText(file, fromListing_) + ")");
    if (file.alsoInArea > 0)
      log_.Info("known name, added: " + file.name + " (also in " +
                AreaLabel(session_.db, file.alsoInArea) + ")");
  }

  void PassDone(int area, bool fromListing, const ImportOutcome& outcome) override {
    // Set again from the argument, so the lines below name this pass's area whatever side_ pointed
    // to before.
    side_ = &sides_[area];
    if (!outcome.refused.empty()) log_.Error(AreaName(side_->text) + ": " + outcome.refused);
    LogSkippedNames(outcome.passedOver);
    LogKnownNames(session_.db, outcome, log_);
    for (const std::string& name : outcome.linksPassedOver) {
      log_.Warning(LinkPassedOverText(name));
      ++tally_.skipped;
    }
    // Has to follow LogSkippedNames above: the notices add to the tally only the names which that
    // call did not see.
    if (fromListing) LogListingNotices(outcome, side_->text, tally_, log_);
    for (const RecentFile& file : outcome.tooRecent)
      log_.Info("passed over " + file.name + ": modified " + std::to_string(file.seconds) +
                " s ago, it may still be arriving");
    for (const auto& [name, bytes] : outcome.sizesCapped)
      log_.Warning("record of " + TrimRight(name) + ": the file has " + std::to_string(bytes) +
                   " bytes, the record holds 2147483647, the largest size it can");
    // Once per run, however many archives it meets.
    if (outcome.withoutArjProgram > 0 && tally_.withoutArj == 0)
      log_.Warning("arj is not installed: ARJ archives get no description");
    // Added after the test above, which takes a tally of 0 to mean that the warning has not been
    // given yet. The scratch directory tally below depends on the same order.
    tally_.withoutArj += outcome.withoutArjProgram;
    if (outcome.withoutScratchDirectory > 0 && tally_.withoutScratch == 0)
      log_.Warning("the scratch directory " +
                   (session_.scratchDir.empty() ? "could not be made"
                                                : session_.scratchDir + " is missing") +
                   ": ARJ archives get no description");
    tally_.withoutScratch += outcome.withoutScratchDirectory;
    for (const auto& [name, limits] : outcome.archiveLimits) LogArchiveLimits(name, limits);
    tally_.limitsHit += static_cast<std::int32_t>(outcome.archiveLimits.size());
    // A listing pass does not report a search failure, and neither does an area without a files
    // directory, where there was nothing to search.
    if (!fromListing && outcome.searchFailure != DosError::none && !side_->directory.empty())
      LogSearchFailure(outcome.searchFailure, side_->directory, side_->text, log_);
    // Counts what the pass decided to add. If it then stops early, Finish can report for example
    // "3 of 5 added".
    for (const ImportedFile& file : outcome.files) tally_.accepted += file.added ? 1 : 0;
    if (outcome.error) {
      log_.Error(FileErrorText(outcome.error));
      ended_ = StoppedText(outcome.error);
    }
    // Comes after the error branch, so when a pass both failed and was stopped, the summary gives
    // the signal as the reason. The error itself has been logged by then.
    if (outcome.stopped) ended_ = "stopped by signal " + std::to_string(StopSignal());
  }

  // The summary, also after an error or a stop; the exit status.
  int Finish(const std::string& command) {
    // Logged before errors() is read at the end, since the exit status is taken from there.
    if (StopSignal() != 0) log_.Error("stopped by signal " + std::to_string(StopSignal()));
    // Duplicates and skipped names are stated even when zero; the other parts appear only when
    // there is something to count, which keeps an ordinary summary short.
    const std::string counts =
        Counted(tally_.leftOut, "duplicate", "duplicates") + " left out, " +
        Counted(tally_.skipped, "name", "names") + " skipped" +
        (tally_.renamed > 0 ? ", " + Counted(tally_.renamed, "file", "files") + " renamed"
                            : std::string()) +
        (tally_.withoutArj > 0 ? ", " + Counted(tally_.withoutArj, "ARJ archive", "ARJ archives") +
                                     " without description (no arj)"
                               : std::string()) +
        (tally_.withoutScratch > 0
             ? ", " + Counted(tally_.withoutScratch, "ARJ archive", "ARJ archives") +
                   " without description (no scratch directory)"
             : std::string()) +
        (tally_.limitsHit > 0
             ? ", " + Counted(tally_.limitsHit, "archive", "archives") + " read to a limit"
             : std::string());
    // With ended_ "stopped by signal 15", 3 files added and 5 accepted, the import summary starts
    // "import: stopped by signal 15; 3 of 5 added, ". A run that reached its end gives just the
    // number added.
    if (!ended_.empty()) {
      log_.Summary(command + ": " + ended_ + "; " + std::to_string(tally_.added) + " of " +
                   std::to_string(tally_.accepted) + " added, " + counts);
    } else {
      log_.Summary(command + ": " + Counted(tally_.added, "file", "files") + " added, " + counts);
    }
    // A single logged error decides the status, even if files were added. Skipped names and
    // duplicates are only warnings and do not enter into this test.
    return log_.errors() > 0 ? exit_status::kErrors : exit_status::kDone;
  }

  int areaCount() const { return session_.db.areaCount; }

 private:
  // Logs the error and keeps the reason for the summary. Start passes the returned status on; the
  // other callers drop it, because Finish works from ended_ and the log.
  int Fail(const FileError& e) {
    log_.Error(FileErrorText(e));
    ended_ = StoppedText(e);
    return exit_status::kErrors;
  }

  // One warning for each limit an archive's description read met.
  void LogArchiveLimits(const std::string& name, const ArchiveLimitHits& limits) {
    const std::string limit = std::to_string(kArchiveMemberLimit);
    // The three limits are tested independently, so one archive may give up to three warnings, yet
    // PassDone counts it once in limitsHit.
    if (limits.memberCut)
      log_.Warning(name + ": the description member has more than " + limit +
                   " bytes, only the first " + limit + " were read");
    if (limits.tooManyMembers)
      log_.Warning(name + ": too many members, the archive was not read to its end");
    if (!limits.tooDeep.empty())
      log_.Warning(name + ": " + Quoted(limits.tooDeep) +
                   " lies deeper in folders than a description is taken from");
  }

  // Serves both the long names a pass left alone and the names it passed over, so that each is
  // worded and counted the same way.
  void LogSkippedNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      log_.Warning("skipped " + Quoted(name) + ": not a DOS 8.3 name");
      ++tally_.skipped;
    }
  }

  // An area as the import's log sees it.
  struct AreaSide {
    AreaText text;
    std::string directory;  // its files directory ending in a backslash; "" for none
  };

  CommandSession& session_;
  EventLog& log_;
  BarProgress progress_;
  ImportPolicy policy_;
  AddingTally tally_;
  // A std::map keeps its elements in place when others are inserted, so side_ may safely point
  // into it while entries are added. A container that moves its elements would leave that pointer
  // dangling.
  std::map<int, AreaSide> sides_;
  // Null until a pass begins. FileSettled does not test it, so AddFrom or PassStarted has to set
  // it first.
  AreaSide* side_ = nullptr;  // the area of the pass at hand
  bool fromListing_ = false;
  std::string ended_;  // why the run ended early; "" when it did not
};

}  // namespace

int RunImportCommand(const ImportRequest& request, CommandSession& session, EventLog& log) {
  LoggedImport run(session, log, request.duplicates, request.minAgeSeconds, request.dryRun,
                   request.longNames.value_or(LongNameAction::skip));
  // Only a non-zero status enters the branch. A usage error has been told in full and returns at
  // once; a database that would not open still gets its summary line.
  if (int status = run.Start(request.areas, "import"))
    return status == exit_status::kUsage ? status : run.Finish("import");
  ImportScope scope;
  scope.areas = request.areas;
  // Each "only" choice switches off the other source, so the default of both leaves the two flags
  // true.
  scope.listings = request.sources != ImportSources::directoriesOnly;
  scope.directories = request.sources != ImportSources::listingsOnly;
  // The result can be ignored: a failure has already been recorded by Fail, and Finish reports it.
  run.ImportAreas(scope);
  return run.Finish("import");
}

int RunAddCommand(const AddRequest& request, CommandSession& session, EventLog& log) {
  // The directory is resolved before the database is opened, so a bad argument ends the command as
  // a usage error with no summary.
  DirectoryArgument source = DosDirectory(session.dos, request.directory);
  if (!source.error.empty()) {
    log.UsageError("add", source.error);
    return exit_status::kUsage;
  }
  LoggedImport run(session, log, request.duplicates, request.minAgeSeconds, request.dryRun,
                   request.longNames);
  if (int status = run.Start({request.area}, "add"))
    return status == exit_status::kUsage ? status : run.Finish("add");
  CurrentArea current;
  AreaText area;
  // Nothing is imported unless the area's record could be read; in either case Finish writes the
  // summary and picks the status.
  if (run.ReadAreaRecord(request.area, current, area)) run.AddFrom(source.dosPath, current, area);
  return run.Finish("add");
}

namespace {

// One source only; the two "only" options exclude each other.
std::string SetSources(ImportRequest& import, ImportSources only) {
  // Giving the same option twice is harmless, because sources then already equals only. Listings
  // followed by directories, or the reverse, is refused.
  if (import.sources != ImportSources::both && import.sources != only)
    return "'--listings-only' and '--directories-only' exclude each other";
  import.sources = only;
  return "";
}

// A list of numbers separated by commas counts as one --area per number.
std::string AddAreas(Invocation& v, const std::string& value) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = value.find(',', start);
    // For "2,5" the first round takes "2" and moves start to 2; the second finds no comma, takes
    // "5" and returns. Without a comma the length is npos, which substr reads as the rest of the
    // string.
    std::string one = value.substr(start, comma == std::string::npos ? comma : comma - start);
    int area = 0;
    // Each piece is checked on its own, the empty one after a trailing comma included. Numbers
    // before a bad piece are already in the list when the error is returned.
    if (std::string error = option::AreaNumber("--area", one, area); !error.empty()) return error;
    v.import.areas.push_back(area);
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

// Each rule holds the option's name, whether it takes a value, and its handler. A handler returns
// the error text, or "" when the option was accepted.
constexpr OptionRule kImportOptions[] = {
    {"--area", true, AddAreas},
    {"--listings-only", false,
     [](Invocation& v, const std::string&) {
       return SetSources(v.import, ImportSources::listingsOnly);
     }},
    {"--directories-only", false,
     [](Invocation& v, const std::string&) {
       return SetSources(v.import, ImportSources::directoriesOnly);
     }},
    {"--duplicates", true,
     [](Invocation& v, const std::string& value) {
       return option::ParseDuplicates(v.import.duplicates, value);
     }},
    {"--min-age", true, option::SetMinAge},
    {"--long-names", true, option::SetLongNames},
    {"--dry-run", false, option::SetDryRun},
};

constexpr OptionRule kAddOptions[] = {
    {"--area", true,
     [](Invocation& v, const std::string& value) {
       // Writes a single number where import appends to a list, since this command adds to one
       // area.
       return option::AreaNumber("--area", value, v.add.area);
     }},
    {"--duplicates", true,
     [](Invocation& v, const std::string& value) {
       return option::ParseDuplicates(v.add.duplicates, value);
     }},
    {"--min-age", true, option::SetMinAge},
    {"--long-names", true, option::SetLongNames},
    {"--dry-run", false, option::SetDryRun},
};

std::string TakeAddOperands(Invocation& v, const std::vector<std::string>& words) {
  std::string error = option::TakeDirectory("add", words, v.add.directory);
  // An area of 0 stands for an option that was not given. An error in the directory operand is
  // reported first and is not overwritten.
  if (error.empty() && v.add.area == 0) error = "add needs '--area N'";
  return error;
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern makes it
// visible to the code that declares it in a header. This entry sets no operands handler, as import
// takes options only.
extern const CommandEntry kImportCommand = {
    .name = "import",
    .kind = CommandKind::import,
    .summary = "add the new files of every area: listings first, then directories",
    .usage =
        "Usage: corvantile import [--area N ...] [--listings-only | --directories-only]\n"
        "                         [--duplicates add|skip] [--min-age SECONDS]\n"
        "                         [--long-names rename|skip] [--dry-run]\n"
        "\n"
        "Adds the new files of every area (or of the areas named), each accepted without\n"
        "review: first the files its FILES.BBS lists, then the files in its directory,\n"
        "with their descriptions from FILE_ID.DIZ or DESC.SDI.\n"
        "\n"
        "  --area N            only area N (repeat it, or N,M,...)\n"
        "  --listings-only     read only the FILES.BBS listings\n"
        "  --directories-only  read only the areas' directories\n"
        "  --duplicates add    add a file that looks like a known one, and log it (default)\n"
        "  --duplicates skip   log it and leave it out\n"
        "  --min-age SECONDS   pass over files modified less than SECONDS ago (default\n"
        "                      120; 0 takes every file), each with a log line\n"
        "  --long-names rename give each file of an area's directory whose name is no\n"
        "                      DOS name its DOS name (MYGAMEV1.ZIP for My Game v1.2.zip),\n"
        "                      keep the long name with its record, and log it\n"
        "  --long-names skip   log such names and leave the files alone (default)\n"
        "  --dry-run           tell every event as it would happen and write nothing\n"
        "\n"
        "Listed names that are not DOS 8.3 names are logged and skipped.\n",
    .options = kImportOptions,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunImportCommand(v.import, session, log); },
};

// Unlike import, this entry has an operands handler, which takes DIR and insists on --area.
extern const CommandEntry kAddCommand = {
    .name = "add",
    .kind = CommandKind::add,
    .summary = "add the new files of an upload directory to one area",
    .usage =
        "Usage: corvantile add DIR --area N [--duplicates add|skip] [--min-age SECONDS]\n"
        "                      [--long-names rename|skip] [--dry-run]\n"
        "\n"
        "Adds the new files of the upload directory DIR as records of area N, with the\n"
        "area's files directory as their path and their descriptions from the archives,\n"
        "ready for 'corvantile move DIR'. DIR is a DOS path (C:\\UPLOAD) or a host path.\n"
        "\n"
        "  --area N            the area of the new records (required)\n"
        "  --duplicates add    add a file that looks like a known one, and log it (default)\n"
        "  --duplicates skip   log it and leave it out\n"
        "  --min-age SECONDS   pass over files modified less than SECONDS ago (default\n"
        "                      120; 0 takes every file), each with a log line\n"
        "  --long-names rename give each upload whose name is no DOS name its DOS name\n"
        "                      (MYGAMEV1.ZIP for My Game v1.2.zip), keep the long name\n"
        "                      with its record, and log it\n"
        "  --long-names skip   log such names and leave the files alone (default)\n"
        "  --dry-run           tell every event as it would happen and write nothing\n",
    .options = kAddOptions,
    .operands = TakeAddOperands,
    .run = [](const Invocation& v, CommandSession& session,
              EventLog& log) { return RunAddCommand(v.add, session, log); },
};
