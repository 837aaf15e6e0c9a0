/*
 * Opens and commits a replacement list file, turning an error code from either step into the list
 * error window. A caller opens the file, writes into the ReplacementFile and then commits it; a
 * false answer means the window has already been shown, so the caller only has to stop.
 */
#include "lists/list_output.h"

#include <cerrno>
#include <cstring>

#include "console/error_window.h"
#include "console/state.h"
#include "fsys/fsys.h"
#include "platform/cp437.h"
#include "store/datafile.h"

void ShowListError(State& s, const std::string& line1, const std::string& line2) {
  ShowErrorWindow(s, std::string("╡ List Error ╞"_cp), line1, line2);
}

namespace {

bool Report(State& s, const std::string& dosPath, int err) {
  if (err == 0) return true;
  ShowListError(s, "Can't write " + dosPath + ":",
                std::string(std::strerror(err)) + ". The old file is kept.");
  return false;
}

}  // namespace

bool OpenListFile(State& s, const std::string& dosPath, ReplacementFile& file) {
  std::string host = HostPathOf(s.dos, dosPath);
  // An empty host path is reported as ENOENT, and Open is not tried.
  return Report(s, dosPath, host.empty() ? ENOENT : file.Open(host));
}

bool CommitListFile(State& s, const std::string& dosPath, ReplacementFile& file) {
  return Report(s, dosPath, file.Commit());
}
