#include "lists/list_output.h"

#include <cerrno>
#include <cstring>

#include "console/cp437.h"
#include "fsys/fsys.h"
#include "shell/fatal.h"
#include "shell/state.h"
#include "store/datafile.h"

void ShowListError(State& s, const std::string& line1, const std::string& line2) {
  ShowErrorWindow(s, std::string("╡ List Error ╞"_cp), line1, line2);
}

bool WriteListFile(State& s, const std::string& dosPath, const std::string& bytes) {
  std::string host = HostPathOf(s.dos, dosPath);
  int err = host.empty() ? ENOENT : ReplaceFileContents(host, bytes);
  if (err == 0) return true;
  ShowListError(s, "Can't write " + dosPath + ":",
                std::string(std::strerror(err)) + ". The old file is kept.");
  return false;
}
