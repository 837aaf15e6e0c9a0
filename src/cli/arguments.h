// The command line of the unattended commands: which command to run, the
// options common to all of them and each command's own choices. Parsing is
// pure: it reads the words and nothing else, so every rule can be tested
// from a table. Area numbers are checked against FILECFG.PRO later, by the
// command, when the area table is known.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/adding/long_name_pass.h"
#include "jobs/lists/new_files_list.h"
#include "jobs/transfer/copy_move.h"

enum class CommandKind {
  help,
  version,
  lists,
  import,
  add,
  copy,
  move,
  sort,
  reindex,
  check,
  exportCatalogue,
  find,
  nightly,
  duplicates,
};

// What to do with a new file whose first four characters match a known one.
enum class DuplicateAction { add, skip };

// Which sources an import reads.
enum class ImportSources { both, listingsOnly, directoriesOnly };

// Files modified less than this many seconds ago may still be arriving:
// add, import, copy and move pass over them (0 takes every file).
inline constexpr int kDefaultMinAgeSeconds = 120;

struct ListsRequest {
  // The outputs named; none named means all four.
  bool all = false;
  bool onLine = false;
  bool offLine = false;
  bool filesBbs = false;
  bool cdRom = false;             // CD-ROM files in the lists
  bool createDirectories = true;  // a missing listing directory is created
  bool dryRun = false;            // --dry-run: every event told, nothing written
  // --new-since: NEWFILES.TXT is written, and the other outputs only when named.
  std::optional<NewSince> newSince;
};

struct ImportRequest {
  std::vector<int> areas;  // empty: every area
  ImportSources sources = ImportSources::both;
  DuplicateAction duplicates = DuplicateAction::add;
  int minAgeSeconds = kDefaultMinAgeSeconds;
  bool dryRun = false;
  // --long-names; none given: skip for import, rename for nightly.
  std::optional<LongNameAction> longNames;
};

struct AddRequest {
  std::string directory;  // as given
  int area = 0;
  DuplicateAction duplicates = DuplicateAction::add;
  int minAgeSeconds = kDefaultMinAgeSeconds;
  bool dryRun = false;
  LongNameAction longNames = LongNameAction::skip;  // --long-names
};

struct TransferRequest {
  std::string directory;  // as given
  bool stamp = false;
  bool overwrite = false;
  OffLineAction offLine = OffLineAction::leave;
  std::string offLineDirectory;  // for OffLineAction::moveAway, as given
  int minAgeSeconds = kDefaultMinAgeSeconds;
  bool dryRun = false;
};

struct CheckRequest {
  bool repair = false;
  bool hash = false;    // --hash: the CRC-32 and SHA-256 the on-line records lack
  bool verify = false;  // --verify: the files whose content no longer matches
};

// What `export` writes.
enum class ExportFormat { json, html };

struct ExportRequest {
  ExportFormat format = ExportFormat::json;
  std::string target = "-";  // a file, "-" for standard output, or the site's directory
  bool jsonLines = false;    // --jsonl
  int newDays = 14;          // --new-days N (html)
  // --link-prefix URL for every area, --link-prefix N=URL for area N (html).
  std::string linkPrefix;
  std::map<int, std::string> areaLinkPrefix;
};

struct FindRequest {
  std::vector<std::string> words;  // as typed (UTF-8)
  int area = 0;                    // --area N; 0: every area
  bool json = false;               // --json: one JSON record a line
};

struct SortRequest {
  bool compact = false;  // deleted records are compacted first, as on leaving the editor
};

// The nightly event: check --repair, import, the upload directories moved
// (or copied) into their areas, sort --compact, lists.
struct NightlyRequest {
  std::vector<std::string> uploads;  // --uploads DIR, as given, in order
  bool copy = false;                 // copy the uploads instead of moving them
};

struct Invocation {
  CommandKind command = CommandKind::help;
  std::string startDirectory;  // -C DIR; empty: the working directory
  bool quiet = false;
  std::optional<int> waitSeconds;  // --wait SECONDS
  std::string logFile;             // --log FILE: the log appended there too; empty: none
  std::string helpTopic;           // help COMMAND or COMMAND --help; empty: the overview

  ListsRequest lists;
  ImportRequest import;
  AddRequest add;
  TransferRequest transfer;  // copy and move
  CheckRequest check;
  ExportRequest exportCatalogue;
  FindRequest find;
  SortRequest sort;
  NightlyRequest nightly;  // with import, transfer and lists for its steps
};

// The invocation, or the one-line reason why the words are wrong usage
// (then the invocation's helpTopic names the command the words were for).
struct ParsedArguments {
  Invocation invocation;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the words after the program name. Options take their value as the
// next word or after "=" (--wait=5); the common options (-C, --quiet,
// --wait, --log, --help, --version) may stand before or after the command.
ParsedArguments ParseArguments(const std::vector<std::string>& words);

// True when the invocation is a dry run (--dry-run).
bool IsDryRun(const Invocation& invocation);

// The command's name as typed ("lists", "reindex").
const char* CommandName(CommandKind command);
// The command of a name; nullopt for a name that is none.
std::optional<CommandKind> CommandOfName(const std::string& name);
