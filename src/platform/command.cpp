/*
 * Splits a command line into words and a redirection target, and runs the few commands known here.
 * RunDosCommand picks its branch by the upper-cased first word, but ECHO prints from the raw text,
 * so the blanks inside a message survive.
 */
#include "platform/command.h"

#include <cctype>

#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/text.h"

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine cmd;
  std::string word;
  bool redirect = false;
  auto flush = [&] {
    if (redirect) {
      // The redirection waits for a non-empty word: in "DIR > A B" the blank after ">" flushes
      // nothing, A becomes the target and B is an ordinary word again.
      if (!word.empty()) cmd.outputTo = word, redirect = false;
    } else if (!word.empty()) {
      cmd.words.push_back(word);
    }
    word.clear();
  };
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      flush();
    } else if (c == '>') {
      flush();
      redirect = true;
    } else {
      word += c;
    }
  }
  flush();
  return cmd;
}

int RunDosCommand(DosSystem& dos, std::string_view line, const std::string& workHost) {
  std::string_view trimmed = line;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  if (trimmed.empty()) {
    std::string dir = workHost.empty() ? CurrentHostDirectory(dos) : workHost;
    return device::RunInteractiveShell(dir) < 0 ? 1 : 0;
  }
  CommandLine cmd = ParseCommandLine(trimmed);
  const std::string program = UpperCase(cmd.words.empty() ? "" : cmd.words[0]);
  if (program == "CLS") {
    device::WriteSuspendedText("", true);
    return 0;
  }
  if (program == "ECHO") {
    std::string_view text = trimmed.substr(4);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    device::WriteSuspendedText(cp437::ToUtf8(text) + "\n", false);
    return 0;
  }
  return 1;
}
