// The review of one new file on the "Searching For New Files" window (page 3):
// Enter adds it (after the duplicate check), D queues it for deletion, M
// moves it, Esc skips it.
#pragma once

#include "adding/duplicate_check.h"
#include "jobs/adding/new_file_entry.h"

struct State;
struct IndexTable;
struct AddingRun;

// Shows the file and acts on the sysop's choice; an accepted file is
// appended to the new-file list.
void ReviewFile(State& s, AddingRun& run, IndexTable& table, ReviewedFile& file);

// The new-file list entry of a reviewed file.
NewFileEntry AsNewFileEntry(const ReviewedFile& file);

// Appends a file to the new-file list, with its content hash when the
// duplicate check worked it out.
void AppendNewFile(AddingRun& run, const ReviewedFile& file);
