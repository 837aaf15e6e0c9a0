// The texts of --help, help COMMAND and --version.
#pragma once

#include <string>

#include "cli/arguments.h"

// The overview: how the program is started, the commands, the common
// options, the exit statuses and the drive map.
std::string OverviewHelp();

// One command's synopsis, what it does and its options.
std::string CommandHelp(CommandKind command);

// "corvantile 2.10" and a line end.
std::string VersionText();
