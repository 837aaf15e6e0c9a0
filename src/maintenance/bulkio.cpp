/*
 * Moves whole data files between disk and memory for the maintenance jobs. Neither function
 * returns an error code: a failure goes to FatalFileError.
 */
#include "maintenance/bulkio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/datafile.h"
#include "store/masterdb.h"
#include "store/records.h"

std::string ReadRecordBlock(State& s, const char* fileName, int recordLength, std::int32_t count,
                            std::string* tail) {
  std::string bytes;
  int err = ReadWholeHostFile(HostPathOf(s.dos, fileName), bytes);
  if (err != 0) FatalFileError(s, fileName, err);
  // A negative count is taken as 0, so the whole file then counts as tail.
  std::size_t blockLength = static_cast<std::size_t>(count < 0 ? 0 : count) * recordLength;
  // The tail must be taken before the resize cuts it off. With 3 records of 16 bytes, a 50-byte
  // file gives a 2-byte tail, and a 40-byte file gives an empty one and 8 zero bytes in the block.
  if (tail) *tail = bytes.size() > blockLength ? bytes.substr(blockLength) : std::string();
  bytes.resize(blockLength, '\0');
  return bytes;
}

void ReplaceIndexFile(State& s, const std::string& bytes) {
  int err = ReplaceFileContents(HostPathOf(s.dos, kIndexFileName), bytes);
  if (err != 0) FatalFileError(s, kIndexFileName, err);
  // The handle opened earlier would still refer to the replaced file.
  err = s.indexFile.Open(HostPathOf(s.dos, kIndexFileName), kIndexFileName, kIndexLength);
  if (err != 0) FatalFileError(s, kIndexFileName, err);
}
