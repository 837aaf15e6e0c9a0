// The one failure the program cannot work around: a data file that cannot be
// opened, read or written. The program start installs FatalFileError as the
// run's handler of data file errors (State::endOnFileError), so this is the
// one place that turns such an error into the end of the run.
#pragma once

struct State;
struct FileError;

// Shows an error window naming the file and the system's reason, waits for a
// key and ends the program without touching anything else.
[[noreturn]] void FatalFileError(State& s, const FileError& error);
