#include "shell/fatal.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "console/error_window.h"
#include "console/state.h"
#include "platform/cp437.h"
#include "platform/device.h"
#include "shell/startup.h"

namespace {

// The system's words for the error; a data file too large to hold in memory
// is said as the sysop knows it.
std::string ErrorText(int number) {
  if (number == ENOMEM) return "Not enough memory";
  return std::strerror(number);
}

}  // namespace

void FatalFileError(State& s, const FileError& error) {
  ShowErrorWindow(s, std::string("╡ File Error ╞"_cp), "Can't use " + error.fileName + ":",
                  ErrorText(error.number) + ". The program ends.");
  CloseAllFiles(s);
  device::EndProgram(1);
}
