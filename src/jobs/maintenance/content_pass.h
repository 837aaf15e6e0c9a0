// The content pass over the catalogue: the CRC-32 and SHA-256 of every
// on-line file whose record does not know them yet, each record written as
// soon as its hash is known (a pass stopped part-way is continued by the
// next one), and the files whose content no longer matches their record.
// The sets of records of equal content across every area.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/progress.h"
#include "platform/drives.h"
#include "store/database.h"

struct ContentPassPolicy {
  bool hashMissing = false;  // compute and store what a record lacks
  bool verify = false;       // hash the files whose record knows them, and compare
};

// A record the pass tells of.
struct ContentEvent {
  enum class Kind { hashed, changed, unreadable } kind;
  std::int32_t record = 0;
  std::string file;  // the record's DOS path and name
};

struct ContentPassOutcome {
  FileError error;
  std::int64_t hashed = 0, verified = 0, changed = 0, unreadable = 0;
  bool stopped = false;
};

// Goes through master records 1..masterCount in order. Only on-line and
// CD-ROM records with a path are read. Progress: JobStage::hashing, one step
// a record.
ContentPassOutcome RunContentPass(Database& db, const DosSystem& dos,
                                  const ContentPassPolicy& policy, Progress& progress,
                                  const std::function<void(const ContentEvent&)>& tell);

// The records of equal content (size and SHA-256), sets of two or more, each
// in record order, the sets in the order of their first record; every
// record names its file "DIR\NAME" with its full DOS path.
struct ContentSet {
  std::string sha256;  // hexadecimal
  std::int32_t size = 0;
  std::vector<std::string> files;
};
FileError FindContentSets(const Database& db, std::vector<ContentSet>& sets);
