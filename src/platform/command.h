// The command interpreter for the program's own command lines: CLS, Echo,
// the interactive shell of the Alt+D exit and the fixed archiver command
// lines. A command line is never handed to a host shell: it is split into
// words, its redirections (">FILE", ">NUL") are performed by this code, DOS
// paths are mapped onto host paths, and the archiver stand-in is called.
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

// Runs one command line. An empty line runs the interactive shell. workHost is
// the host directory the command runs in ("" for the current DOS directory).
// Returns the command's status: 0 success, non-zero failure.
int RunCommand(DosSystem& dos, std::string_view line, const std::string& workHost = "");
