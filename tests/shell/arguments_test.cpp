// The command line: --help and --version answer with status 0, anything
// else is refused with status 1, and no arguments start the program.
#include "shell/arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Handle passes a list of arguments to HandleArguments and captures the returned status with the
// text of both output streams in an Answer, so a test can check that the right stream was used and
// the other stayed empty. An absent status means the program goes on and starts; a number is the
// exit status.
struct Answer {
  std::optional<int> status;
  std::string out, err;
};

// Runs HandleArguments on "corvantile" followed by the arguments.
Answer Handle(std::vector<const char*> args) {
  // The program name fills argv[0], so an empty list still gives an argument count of 1.
  args.insert(args.begin(), "corvantile");
  char *outText = nullptr, *errText = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Answer a;
  a.status = HandleArguments(static_cast<int>(args.size()), args.data(), out, err);
  // A memory stream sets its text pointer and size when it is flushed or closed, so both are
  // closed before the texts are copied and freed.
  std::fclose(out);
  std::fclose(err);
  a.out.assign(outText, outSize);
  a.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return a;
}

TEST(ArgumentsTest, NoArgumentsStartTheProgram) {
  Answer a = Handle({});
  EXPECT_FALSE(a.status.has_value());
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "");
}

TEST(ArgumentsTest, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    Answer a = Handle({help});
    ASSERT_EQ(a.status, 0) << help;
    EXPECT_EQ(a.err, "") << help;
    for (const char* part : {"Usage: corvantile [--help | --version]", "takes no other arguments",
                             "CORVANTILE_DRIVE_C", "CORVANTILE_DRIVE_Z", "man corvantile"})
      EXPECT_NE(a.out.find(part), std::string::npos) << help << ": " << part;
  }
  for (const char* version : {"--version", "-V"}) {
    Answer a = Handle({version});
    EXPECT_EQ(a.status, 0) << version;
    EXPECT_EQ(a.out, "corvantile 2.10\n") << version;
    EXPECT_EQ(a.err, "") << version;
  }
}

TEST(ArgumentsTest, AnythingElseIsRefused) {
  // Options match in exact case, a second argument spoils a valid first one, and an empty string
  // still counts as an argument.
  const std::vector<std::vector<const char*>> cases = {
      {"lists"}, {"--HELP"}, {"-v"}, {"--help", "--version"}, {"--version", "x"}, {""}};
  for (const auto& args : cases) {
    Answer a = Handle(args);
    EXPECT_EQ(a.status, 1) << args[0];
    EXPECT_EQ(a.out, "") << args[0];
    EXPECT_EQ(a.err,
              "corvantile takes no arguments but --help and --version; see corvantile --help.\n")
        << args[0];
  }
}

}  // namespace
