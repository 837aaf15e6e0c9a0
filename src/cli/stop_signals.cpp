#include "cli/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t noted = 0;

void NoteSignal(int number) {
  noted = number;
}

}  // namespace

void InstallStopHandlers() {
  noted = 0;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on, so that the file in hand is
  // finished; the handler is then reset, so a second signal ends the program.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
}

int StopSignal() {
  return noted;
}
