// The entry of the command line: --help and --version answer on standard
// output with status 0 before anything is set up (no terminal, no drive
// map needed); a word that is no command is wrong usage, status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

struct Answer {
  int status = -1;
  std::string out, err;
};

// Runs the command line with both streams in memory, so the exact bytes of each can be compared.
Answer RunWords(const std::vector<std::string>& words) {
  char *outText = nullptr, *errText = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Answer a;
  a.status = RunCommandLine(words, out, err);
  // The text pointer and size are only dependable after a flush or close, so both streams are
  // closed before the strings are filled. The buffers belong to the caller from then on and are
  // freed once copied.
  std::fclose(out);
  std::fclose(err);
  a.out.assign(outText, outSize);
  a.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return a;
}

TEST(HelpAndVersion, AnswerWithStatusZero) {
  for (const char* help : {"--help", "-h"}) {
    Answer a = RunWords({help});
    ASSERT_EQ(a.status, 0) << help;
    EXPECT_EQ(a.err, "") << help;
    // Only fragments are looked for, so the help can be reworded as long as these options,
    // commands and variables stay in it.
    for (const char* part :
         {"Usage: corvantile [--help | --version]", "COMMAND", "lists", "import", "check",
          "--wait SECONDS", "75", "CORVANTILE_DRIVE_C", "CORVANTILE_DRIVE_Z", "man corvantile"})
      EXPECT_NE(a.out.find(part), std::string::npos) << help << ": " << part;
  }
  for (const char* version : {"--version", "-V"}) {
    Answer a = RunWords({version});
    EXPECT_EQ(a.status, 0) << version;
    EXPECT_EQ(a.out, "corvantile 2.10\n") << version;
    EXPECT_EQ(a.err, "") << version;
  }
}

TEST(HelpAndVersion, CommandHelpShowsItsOptions) {
  Answer a = RunWords({"help", "import"});
  EXPECT_EQ(a.status, 0);
  EXPECT_TRUE(a.out.starts_with("Usage: corvantile import [--area N ...]")) << a.out;
  // Both spellings must give the same text, so the checks above cover the second one too.
  EXPECT_EQ(RunWords({"import", "--help"}).out, a.out);
}

TEST(HelpAndVersion, AnythingElseIsWrongUsage) {
  // Options are case-sensitive (-V is the version, -v is nothing), --version takes no further
  // word, and an empty word is refused like an unknown one.
  const std::vector<std::vector<std::string>> cases = {
      {"--HELP"}, {"-v"}, {"--version", "x"}, {""}, {"bogus"}};
  for (const auto& words : cases) {
    Answer a = RunWords(words);
    EXPECT_EQ(a.status, 2) << words[0];
    EXPECT_EQ(a.out, "") << words[0];
    EXPECT_TRUE(a.err.starts_with("corvantile: ")) << a.err;
    EXPECT_TRUE(a.err.ends_with(" (see corvantile --help).\n")) << a.err;
    // The first line feed is also the last character, so the message is exactly one line.
    EXPECT_EQ(a.err.find('\n'), a.err.size() - 1) << a.err;
  }
}

}  // namespace
