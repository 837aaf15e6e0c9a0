// The master file editor's Add and Import commands and its offer to import
// into an empty database; the files themselves are found by AddFiles.
#pragma once

struct State;

// Key A: interactive adding; appends the accepted files as new records.
// Every append raises indexCount and masterCount to the numbers it used and
// never writes over a master record in use, so the commands that follow in
// the same run (another append, search, the sort on leaving) see the new
// records. Returns the number of files added (0 after Esc or an error).
int AddNewFiles(State& s);

// Key I: imports every area's listing, then every area's directory.
void ImportAllAreas(State& s);

// The offer shown while the database is empty. Returns true when the sysop
// accepted and Import ran (the display then starts afresh at record 1).
bool OfferImport(State& s);
