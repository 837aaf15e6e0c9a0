// The new-files list: NEWFILES.TXT in the start-up directory, the files that
// arrived since a moment, grouped by area in the layout of the catalogue
// lists, for a bulletin or an echo post.
//
// A file is new when its own date (its modification time, read from its
// directory) is on or after the moment; a file that is not there has no date
// and is never new. The moment is a day (from its local midnight), a number
// of days back from now, or the last time this list was written: that time
// is remembered in CORVNEWS.DAT beside it, one line per output,
//
//   NEWFILES.TXT 2026-12-30T22:15:00
//
// (the output's name, a blank, the local time in ISO 8601), so that each
// night's list holds exactly what arrived since the night before. The list
// and the remembered time are each written through a temporary file renamed
// over the old one, never through a symbolic link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/lists/lists.h"
#include "jobs/progress.h"
#include "platform/clock.h"

inline constexpr std::string_view kNewFilesListName = "NEWFILES.TXT";
inline constexpr std::string_view kNewFilesMemoryName = "CORVNEWS.DAT";

// From when a file counts as new.
struct NewSince {
  enum class Kind { date, days, lastRun };
  Kind kind = Kind::lastRun;
  DateTime date;  // date: the day, from its local midnight
  int days = 0;   // days: whole days back from now
};

// "YYYY-MM-DD" (a real calendar day), a whole number of days (0 to 36500)
// or "last-run"; nothing for any other text.
std::optional<NewSince> ParseNewSince(std::string_view text);

// The local moment a file must be dated on or after, now being the run's
// time; nothing for a last run that is not remembered (every file is new).
std::optional<DateTime> NewSinceMoment(const NewSince& since, const DateTime& now,
                                       const std::optional<DateTime>& lastRun);

// True when a is earlier than b (both local times).
bool IsEarlier(const DateTime& a, const DateTime& b);

// The time the new-files list was last written, from the remember-file in
// the home path; nothing when the file is missing, is not a regular file
// (a symbolic link is not followed) or holds no readable time for it.
std::optional<DateTime> ReadLastRun(const ListsInput& in);

struct NewFilesPolicy {
  NewSince since;
  bool includeCdRomFiles = false;  // the files of CD-ROM areas are listed too
  bool dryRun = false;             // the list is made but nothing is written
};

struct NewFilesOutcome {
  bool written = false;           // the list is in place (or would be, in a dry run)
  std::string path;               // its DOS path
  std::optional<DateTime> since;  // the moment used; nothing: every file was new
  bool noLastRun = false;         // last-run asked, and no earlier run was remembered
  int files = 0;                  // the new files listed
  std::int64_t bytes = 0;         // and their bytes
  int areas = 0;                  // the areas they are in
  std::vector<ListError> errors;  // the list or the remembered time not written
  FileError error;                // a data file that could not be read
};

// Writes NEWFILES.TXT in the home path: the list's header and name box, each
// area holding new files with its frame (its count and bytes of new files)
// and the entries as the all-files list shows them, and the totals at the
// end; then remembers the run's time (taken before the directories are
// read, so that a file arriving meanwhile is new next time too). A name that
// is one of the data files or a catalogue list is an error: nothing is
// written. The files of a CD-ROM area are left out unless the policy says.
//
// Progress: stage exporting, one step per file of the catalogue.
NewFilesOutcome WriteNewFilesList(const ListsInput& in, const NewFilesPolicy& policy,
                                  Progress& progress);
