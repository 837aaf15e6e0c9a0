/*
 * Loads the front of a data file through its own read-only descriptor, looping until the wanted
 * bytes are in or the file ends.
 */
#include "editor/wholefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/datafile.h"

std::string ReadLeadingRecords(State& s, const RecordFile& file, std::int64_t count) {
  std::string bytes(static_cast<std::size_t>(count < 0 ? 0 : count) * file.recordLength(), '\0');
  if (bytes.empty()) return bytes;
  int fd = ::open(HostPathOf(s.dos, file.name()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FatalFileError(s, file.name(), errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // close may change errno, so the read's error is kept first.
      int err = errno;
      ::close(fd);
      FatalFileError(s, file.name(), err);
    }
    // A file shorter than asked for leaves the buffer's initial zeros in place.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return bytes;
}
