/*
 * Answers the command line and tells the caller whether to go on. An empty result means there was
 * nothing to answer; a result holding 0 is still a result, so the caller has to test for presence
 * and not for the number. The streams come in as parameters, and nothing here ends the process.
 */
#include "shell/arguments.h"

#include <string_view>

#include "console/main_screen.h"

// Checked when compiling: a title that does not contain the version text stops the build.
static_assert(std::string_view(kProgramTitle).find(kProgramVersion) != std::string_view::npos,
              "the top bar and --version name the same version");

namespace {

// Written with fputs, so a percent sign in this text would print as it stands.
constexpr const char* kUsage =
    "Usage: corvantile [--help | --version]\n"
    "\n"
    "Corvantile is the full-screen file database manager for the sysop of a\n"
    "ProBoard BBS: the master file database and its editor, adding new uploads,\n"
    "the FILES.BBS and catalogue lists, copying and moving files into the areas,\n"
    "sorting, re-indexing and the configuration.\n"
    "\n"
    "Start it without arguments in its start-up directory, the directory that\n"
    "holds (or is to hold) CORVANTI.CNF and the data files, on a terminal of at\n"
    "least 80 x 25. It takes no other arguments yet.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Environment (the drive map: the program sees DOS drives):\n"
    "  CORVANTILE_DRIVE_C      the host directory that is drive C: (default: /)\n"
    "  CORVANTILE_DRIVE_A ... CORVANTILE_DRIVE_Z\n"
    "                          further drives; a letter exists only when its\n"
    "                          variable names a directory\n"
    "\n"
    "The manual: man corvantile (after make install), and README.md in the\n"
    "source distribution.\n";

bool Is(std::string_view arg, std::string_view shortForm, std::string_view longForm) {
  return arg == shortForm || arg == longForm;
}

}  // namespace

std::optional<int> HandleArguments(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err) {
  // Must come before argv[1] is read, which is a null pointer when argc is 1.
  if (argc <= 1) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && Is(arg, "-h", "--help")) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (argc == 2 && Is(arg, "-V", "--version")) {
    std::fprintf(out, "corvantile %s\n", kProgramVersion);
    return 0;
  }
  // Also reached when a known option has company: --help with a second argument ends here with 1.
  std::fputs(
      "corvantile takes no arguments but --help and --version; "
      "see corvantile --help.\n",
      err);
  return 1;
}
