/*
 * Builds the help and version texts and returns them as strings, printing nothing itself.
 * OverviewHelp sets a list made from CommandEntries between two fixed parts, so the names and
 * summaries come from the entries and are not repeated here. CommandHelp takes its text from the
 * command's own entry, and the entry of the help command is defined here as well.
 */
#include "cli/usage.h"

#include <algorithm>

#include "cli/command_entry.h"
#include "cli/commands.h"
#include "platform/text.h"
#include "platform/version.h"

namespace {

// The width of a command's name in the overview's list.
constexpr std::size_t kNameColumn = 10;

// Ends with the "Commands:" heading and its line end, because OverviewHelp adds the first
// command's line directly after it.
constexpr const char* kOverview =
    "Usage: corvantile [--help | --version]\n"
    "       corvantile [-C DIR] [--quiet] [--wait SECONDS] [--log FILE]\n"
    "                  COMMAND [OPTIONS]\n"
    "\n"
    "Corvantile is the full-screen file database manager for the sysop of a\n"
    "ProBoard BBS: the master file database and its editor, adding new uploads,\n"
    "the FILES.BBS and catalogue lists, copying and moving files into the areas,\n"
    "sorting, re-indexing and the configuration.\n"
    "\n"
    "Start it without arguments in its start-up directory, the directory that\n"
    "holds (or is to hold) CORVANTI.CNF and the data files, on a terminal of at\n"
    "least 80 x 25. With a command it runs one batch job unattended instead: no\n"
    "terminal is needed, each event is one line on standard output, then a\n"
    "summary line.\n"
    "\n"
    "Commands:\n";

// After the list of commands.
constexpr const char* kOverviewEnd =
    "\n"
    "Options:\n"
    "  -C DIR          start in DIR instead of the working directory\n"
    "  -q, --quiet     print only warnings and errors\n"
    "  --wait SECONDS  wait up to SECONDS while another copy holds the directory\n"
    "  --log FILE      append the log to FILE too, each line time-stamped\n"
    "  -h, --help      show this text (with a command, its options) and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 done with errors (each one logged), 2 wrong usage,\n"
    "75 another copy holds the start-up directory.\n"
    "\n"
    "Environment (the drive map: the program sees DOS drives):\n"
    "  CORVANTILE_DRIVE_C      the host directory that is drive C: (default: /)\n"
    "  CORVANTILE_DRIVE_A ... CORVANTILE_DRIVE_Z\n"
    "                          further drives; a letter exists only when its\n"
    "                          variable names a directory\n"
    "\n"
    "The manual: man corvantile (after make install), and README.md in the\n"
    "source distribution.\n";

}  // namespace

std::string OverviewHelp() {
  std::string text = kOverview;
  for (const CommandEntry* entry : CommandEntries()) {
    // A name as long as the column still keeps two blanks before its line.
    const std::string name = entry->name;
    // "copy" is padded to 10 characters, as 4 + 2 is less than the column. A name of 12 letters
    // gets 14, which pushes its own summary to the right and leaves the other lines aligned.
    text += "  " + PadRight(name, std::max(kNameColumn, name.size() + 2)) + entry->summary + "\n";
  }
  return text + kOverviewEnd;
}

// A command without an entry gets the overview, so the caller always has a text to show.
std::string CommandHelp(CommandKind command) {
  const CommandEntry* entry = EntryOf(command);
  return entry ? entry->usage : OverviewHelp();
}

extern const CommandEntry kHelpCommand = {
    .name = "help",
    .kind = CommandKind::help,
    .summary = "show a command's options: corvantile help COMMAND",
    .usage =
        "Usage: corvantile help [COMMAND]\n"
        "\n"
        "Shows the overview, or the options of one command.\n",
};

std::string VersionText() {
  // The first literal is made a std::string so that + joins texts; plain character pointers can't
  // be added together.
  return std::string("corvantile ") + kProgramVersion + "\n";
}
