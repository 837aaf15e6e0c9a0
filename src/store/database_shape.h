// The shape of the three master files as a job that writes from them needs
// it: all of them there or none, whole records only, and every index entry
// naming a record inside CORVDATA.BBS. A job that rewrites the listings or
// the index from a database of another shape would write what the damage
// holds (names of NUL bytes, sizes 0) over the good files it replaces.
#pragma once

#include <string>

#include "platform/drives.h"
#include "store/data_file.h"
#include "store/database.h"

struct DatabaseShape {
  // What is wrong, as a sentence without its full stop; "" when the shape
  // is sound.
  std::string problem;
  FileError error;  // a file that could not be read
  // One of the files is missing while another is there: opening the
  // database would create it empty.
  bool fileMissing = false;
  bool sound() const { return problem.empty() && !error; }
};

// The text a refusing job adds to the problem.
inline constexpr const char* kRepairAdvice = "run corvantile check --repair";

// Reads the lengths of CORVDATA.BBS, DESCFILE.BBS and CORVDATA.IDX in the
// current directory and the index entries. Missing files are told apart
// from empty ones only by their lengths when the files are open (the
// program creates a missing file empty): a file without records while
// another has them counts as missing. Writes nothing.
DatabaseShape CheckDatabaseShape(const DosSystem& dos);

// Mends what an append killed part-way leaves (see AppendNewRecord: the
// description, then the master record, then the index entry): a partial
// record at the end of the index or the master file is dropped, a partial
// description is dropped past the master records and completed with the
// zeros a read gives it otherwise, and the last master record in use, when
// it is the one after the index's last entry and no entry points at it,
// gets its entry (the
// lowest area whose files directory is its path, 0 for none). Every other
// record stays as it is. The counts follow. mended tells whether anything
// was written.
FileError MendInterruptedAppend(Database& db, bool* mended = nullptr);
