// A directory given on the command line, as the program uses it.
#pragma once

#include <string>

#include "platform/drives.h"

struct DirectoryArgument {
  std::string dosPath;  // upper case, ending with a backslash
  std::string error;    // why it cannot be used; empty when it can
};

// A host path (one that starts with "/") is expressed on the drive whose
// root holds it; anything else is a DOS path, absolute or relative to the
// start-up directory. The directory must exist.
DirectoryArgument DosDirectory(const DosSystem& dos, const std::string& given);

// The log line of an upload that is a symbolic link, which the directory
// search passes over as no file.
std::string LinkPassedOverText(const std::string& name);
