// The command interpreter for the program's own command lines: CLS, Echo and
// the interactive shell of the Alt+D exit. A command line is never handed to
// a host shell: it is split into words here, and any other command fails.
// Archives are read through platform/archive.h, not through command lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

struct CommandLine {
  std::vector<std::string> words;  // the program name first
  std::string outputTo;            // DOS path of a ">" redirection, "" for none
};

// Splits a command line into words and its output redirection.
CommandLine ParseCommandLine(std::string_view line);

// Runs one command line. An empty line runs the interactive shell in workHost
// ("" for the current DOS directory). Returns the command's status: 0
// success, non-zero failure (an unknown command).
int RunDosCommand(DosSystem& dos, std::string_view line, const std::string& workHost = "");
