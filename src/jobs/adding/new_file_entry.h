// The files an adding pass accepted, waiting to be appended to the master
// database.
#pragma once

#include <cstdint>
#include <string>

#include "store/records.h"

// One accepted file of the new-file list.
struct NewFileEntry {
  std::string name;                                 // 12 characters, blank-padded
  std::int32_t size = 0;                            // bytes; 0 for an off-line file of a listing
  char availability = '+';                          // '+' on-line, '@' CD-ROM, '-' off-line
  std::string description = std::string(512, ' ');  // 11 lines of 45 in 1-495
  // What the record's block will say: the date added (the moment of
  // appending when none is set), the content hash, the long name.
  RecordExtension extension;
  // The name the file arrived with when the pass gave it its DOS name; "" for
  // none. KeepLongName puts it into the names file and the block.
  std::string longName;
};
