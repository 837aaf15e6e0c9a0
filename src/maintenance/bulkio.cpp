#include "maintenance/bulkio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/masterdb.h"
#include "store/records.h"

namespace {

// Reads the whole host file; errno value or 0.
int ReadHostFile(const std::string& hostPath, std::string& bytes) {
  bytes.clear();
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char chunk[1 << 16];
  int err = 0;
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      err = errno;
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return err;
}

}  // namespace

std::string ReadRecordBlock(State& s, const char* fileName, int recordLength, std::int32_t count,
                            std::string* tail) {
  std::string bytes;
  int err = ReadHostFile(HostPathOf(s.dos, fileName), bytes);
  if (err != 0) FatalFileError(s, fileName, err);
  std::size_t blockLength = static_cast<std::size_t>(count < 0 ? 0 : count) * recordLength;
  if (tail) *tail = bytes.size() > blockLength ? bytes.substr(blockLength) : std::string();
  bytes.resize(blockLength, '\0');
  return bytes;
}

void ReplaceIndexFile(State& s, const std::string& bytes) {
  int err = ReplaceFileContents(HostPathOf(s.dos, kIndexFileName), bytes);
  if (err != 0) FatalFileError(s, kIndexFileName, err);
  err = s.indexFile.Open(HostPathOf(s.dos, kIndexFileName), kIndexFileName, kIndexLength);
  if (err != 0) FatalFileError(s, kIndexFileName, err);
}
