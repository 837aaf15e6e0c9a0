// One entry per command, defined in the command's own file: its name, its
// line in the overview, its help text, its options, what it makes of its
// other words and how it runs. The parser, the help and the runner read
// only the table of entries, so a new command is its entry, its request in
// `Invocation` and one line in the table (cli/command_table.cpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.h"

struct CommandSession;
class EventLog;

// Applies an option's value to the invocation; "" when it is accepted,
// otherwise the reason why not.
using ApplyOption = std::string (*)(Invocation&, const std::string& value);

struct OptionRule {
  const char* name;
  bool takesValue;
  ApplyOption apply;
};

// Takes the words of the command that are no options into the invocation;
// "" when they are right, otherwise the reason why not.
using TakeOperands = std::string (*)(Invocation&, const std::vector<std::string>& words);

// Runs the command's job on an open session, logs what happened and
// returns the exit status.
using RunCommandJob = int (*)(const Invocation&, CommandSession&, EventLog&);

struct CommandEntry {
  const char* name;  // as typed
  CommandKind kind;
  const char* summary;  // its line in the overview
  const char* usage;    // help COMMAND: the synopsis, what it does, its options
  std::span<const OptionRule> options = {};
  TakeOperands operands = nullptr;  // the command takes none
  RunCommandJob run = nullptr;      // answered before a session is opened
  // The command rewrites whole files and does not stop part-way: a stop
  // that came meanwhile is told after it.
  bool finishesWhole = false;
};

// The entries, in the order the overview lists them.
std::span<const CommandEntry* const> CommandEntries();
// The entry of a command or of a name; nullptr for none.
const CommandEntry* EntryOf(CommandKind command);
const CommandEntry* EntryNamed(const std::string& name);

// The pieces the commands' option tables share.
namespace option {

// A whole decimal number from first to last; nullopt for anything else.
std::optional<int> WholeNumber(const std::string& text, int first, int last);
// An area number (1 to 32767) for `option` ("--area"); "" or the reason.
std::string AreaNumber(const char* option, const std::string& value, int& area);
std::string SetFlag(bool& flag);
std::string ParseDuplicates(DuplicateAction& action, const std::string& value);
// --min-age counts for whichever of add, import, copy and move is parsed.
std::string SetMinAge(Invocation& v, const std::string& value);
// --long-names rename|skip counts for whichever of add, import and nightly
// is parsed.
std::string SetLongNames(Invocation& v, const std::string& value);
// --dry-run counts for whichever of nightly, import, add, copy, move and
// lists is parsed (nightly runs its steps with the others' requests).
std::string SetDryRun(Invocation& v, const std::string&);
// The one DIR word of add, copy and move.
std::string TakeDirectory(const char* command, const std::vector<std::string>& words,
                          std::string& directory);

}  // namespace option
