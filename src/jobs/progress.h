// How a job tells its caller how far it has got. Every job takes a Progress&
// and calls it as it works; the full-screen program turns the calls into its
// spinners and counters, a batch run into a progress bar or nothing. What a
// job does and returns never depends on its progress, but for one answer:
// StopRequested, which a job asks between records or files and which makes
// it finish the one in hand and return early, saying it stopped.
#pragma once

#include <cstdint>

// The stages the jobs report, named for what they do.
enum class JobStage {
  compacting,         // sort: deleted records change places with records in use
  sortingByArea,      // sort: the index by area
  sortingByName,      // sort: the index by name within each area
  indexing,           // index re-creation
  countingTotals,     // lists: the totals of every area
  writingList,        // lists: one list file
  changingPaths,      // global path change: the records of an old path
  searching,          // search: the index positions examined
  scanningDirectory,  // batch import: the entries of a directory
  readingListing,     // batch import: the lines of a FILES.BBS
  appending,          // batch import: the new records, each with its description
  exporting,          // exports and the catalogue search: the files visited
  hashing,            // the content pass: the records examined
};

class Progress {
 public:
  virtual ~Progress() = default;
  // A stage begins; total is the stage's own figure at its start (records
  // to index, areas to list), 0 when it has none.
  virtual void Begin(JobStage stage, std::int64_t total) {
    (void)stage;
    (void)total;
  }
  // The stage moved on by steps units of work (0: only the figure changed);
  // figure is the stage's figure now (records left, the area at hand).
  virtual void Advance(std::int64_t steps, std::int64_t figure) {
    (void)steps;
    (void)figure;
  }
  // The stage is complete.
  virtual void End(JobStage stage) { (void)stage; }
  // True when the caller wants the job to stop after the record or file in
  // hand (a batch run that got SIGTERM).
  virtual bool StopRequested() { return false; }
};

// A progress that shows nothing: tests and runs without a display.
Progress& NoProgress();
