// The description import on the adding screens: the progress lines drawn
// around the description import job (jobs/adding/archive_description.h).
#pragma once

#include <string>

#include "jobs/adding/archive_description.h"
#include "jobs/adding/new_file_entry.h"

struct State;

// Imports the description of a new file found in scanDirectory into buffer
// (512 characters, blank on entry; stays blank when nothing is imported).
// Draws its progress lines on rows 17-19 of the caller's window.
void ImportArchiveDescription(State& s, const NewFileEntry& entry, const std::string& scanDirectory,
                              std::string& buffer);
