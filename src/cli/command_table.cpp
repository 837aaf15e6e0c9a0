// The table of the commands' entries: the one list the parser, the help
// and the runner read.
#include <array>

#include "cli/command_entry.h"
#include "cli/commands.h"

namespace {

// The commands that are typed as words (--version is only an option), in
// the order the overview lists them.
constexpr std::array<const CommandEntry*, 13> kEntries = {
    &kListsCommand,   &kImportCommand,     &kAddCommand,   &kCopyCommand,   &kMoveCommand,
    &kSortCommand,    &kReindexCommand,    &kCheckCommand, &kExportCommand, &kFindCommand,
    &kNightlyCommand, &kDuplicatesCommand, &kHelpCommand,
};

}  // namespace

std::span<const CommandEntry* const> CommandEntries() {
  return kEntries;
}

const CommandEntry* EntryOf(CommandKind command) {
  for (const CommandEntry* entry : kEntries)
    if (entry->kind == command) return entry;
  return nullptr;
}

const CommandEntry* EntryNamed(const std::string& name) {
  for (const CommandEntry* entry : kEntries)
    if (name == entry->name) return entry;
  return nullptr;
}
