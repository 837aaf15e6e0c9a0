#include "shell/fatal.h"

#include <cstring>

#include "console/error_window.h"
#include "console/state.h"
#include "platform/cp437.h"
#include "platform/device.h"
#include "shell/startup.h"

void FatalFileError(State& s, const FileError& error) {
  ShowErrorWindow(s, std::string("╡ File Error ╞"_cp), "Can't use " + error.fileName + ":",
                  std::string(std::strerror(error.number)) + ". The program ends.");
  CloseAllFiles(s);
  device::EndProgram(1);
}
