#include "command_fixture.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/event_log.h"
#include "cli/session.h"

CommandRun RunCommandOn(TestBbs& bbs, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ParsedArguments parsed = ParseArguments(words);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  CommandSession session;
  session.dos = bbs.s().dos;
  SessionFailure failure = PrepareSession(session);
  EXPECT_FALSE(failure) << failure.message;
  if (failure) return {failure.status, failure.message};

  std::FILE* out = std::tmpfile();
  CommandRun run;
  {
    EventLog log(out, parsed.invocation.quiet);
    run.status = RunCommand(parsed.invocation, session, log);
  }
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) run.log += static_cast<char>(c);
  std::fclose(out);
  return run;
}
