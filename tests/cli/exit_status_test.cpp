// The exit statuses of the commands, run as the program runs them (the
// whole command line: -C, the drive map from the environment, the session):
// 0 done, 1 done with errors or a problem left, 2 wrong usage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "command_fixture.h"
#include "store/records.h"

namespace {

// The state of the BBS before the command.
enum class Database { empty, repairable, fileMissing, noAreaDirectory };

// A row names its paths by placeholder because the table is built before any test runs, while the
// temporary directories exist only once SetUp has made them. The text in why reaches the reader
// only when the status differs.
struct StatusCase {
  const char* why;
  std::vector<std::string> words;  // "{corv}", "{root}", "{file}" and "{outside}" are filled in
  Database database;
  int status;
};

class ExitStatusTable : public ::testing::TestWithParam<StatusCase> {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    bbs.WriteFile("FILES/UTIL/A.ZIP", "a");
    bbs.MakeDir("UPLOAD");
    bbs.WriteFile("UPLOAD/NEW.ZIP", "n");
    ASSERT_TRUE(bbs.Exists("UPLOAD/NEW.ZIP"));
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a
    // pointer to a literal. The directory lies beside the BBS root and not under it, so no drive
    // mapped here covers it.
    char pattern[] = "/tmp/corvantile-outsideXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    outside = pattern;
    // RunCommandLine takes its drive map from the environment, so C: has to point at this test's
    // root before the command runs. The variable belongs to the whole process, which is why
    // TearDown removes it again.
    setenv("CORVANTILE_DRIVE_C", bbs.root().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CORVANTILE_DRIVE_C");
    std::filesystem::remove_all(outside);
  }

  // Runs after SetUp, so each state is a change to a BBS that already has one area with A.ZIP in
  // it. The two cases that return early write no database files; the other two go on to the
  // description file at the end.
  void Prepare(Database database) {
    const std::string path = "C:\\FILES\\UTIL\\";
    const std::string a = MasterBytes('+', path, "A.ZIP");
    switch (database) {
      case Database::empty:
        return;
      case Database::noAreaDirectory:
        std::filesystem::remove_all(bbs.Host("FILES/UTIL"));
        return;
      case Database::repairable:  // a record that no index entry points at
        // Two records of the same name, but the index below has one entry, for record 1. Record 2
        // is the one left without an entry.
        bbs.WriteFile("CORV/CORVDATA.BBS", a + MasterBytes('+', path, "A.ZIP"));
        bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "A.ZIP", 1));
        break;
      case Database::fileMissing:  // only the sysop can bring GONE.ZIP back
        // Both records have their index entry here, so the index is in order. What is missing is
        // the file: SetUp puts only A.ZIP into the directory.
        bbs.WriteFile("CORV/CORVDATA.BBS", a + MasterBytes('+', path, "GONE.ZIP"));
        bbs.WriteFile("CORV/CORVDATA.IDX",
                      IndexBytes(1, "A.ZIP", 1) + IndexBytes(1, "GONE.ZIP", 2));
        break;
    }
    // One blank description for each of the two master records, so that the description file gives
    // check nothing further to report.
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(2 * kDescriptionLength, ' '));
  }

  // Works on its own copy, so the table's row stays as it was. A word is replaced only when it is
  // the placeholder as a whole; "{corv}/x" would pass through unchanged.
  std::vector<std::string> Filled(std::vector<std::string> words) const {
    for (std::string& w : words) {
      if (w == "{corv}") w = bbs.Host("CORV");
      if (w == "{root}") w = bbs.root();
      if (w == "{file}") w = bbs.Host("UPLOAD/NEW.ZIP");
      if (w == "{upload}") w = bbs.Host("UPLOAD");
      if (w == "{outside}") w = outside;
    }
    return words;
  }

  TestBbs bbs;
  std::string outside;
};

TEST_P(ExitStatusTable, TellsAScriptWhatHappened) {
  const StatusCase& c = GetParam();
  Prepare(c.database);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunCommandLine(Filled(c.words), out, err);
  std::string reason(256, '\0');
  std::rewind(err);
  // The stream was just written, so it has to be rewound before it can be read. At most 256 bytes
  // are taken, and the string shrinks to what fread returned, which leaves it empty when the
  // command wrote no error.
  reason.resize(std::fread(reason.data(), 1, reason.size(), err));
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(status, c.status) << c.why << ": " << reason;
}

// Pairs of rows differ in one thing to pin down what decides the status: the repairable database
// gives 1 for a plain check and 0 with --repair, and copy gives 0 for a directory but 2 for a
// file. In the last row the log path is a directory, which can't be opened for writing.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatusTable,
    ::testing::Values(
        StatusCase{"a sound database", {"-C", "{corv}", "check"}, Database::empty, 0},
        StatusCase{"a problem found", {"-C", "{corv}", "check"}, Database::repairable, 1},
        StatusCase{"every problem repaired",
                   {"-C", "{corv}", "check", "--repair"},
                   Database::repairable,
                   0},
        StatusCase{"a problem the repair leaves",
                   {"-C", "{corv}", "check", "--repair"},
                   Database::fileMissing,
                   1},
        StatusCase{"an import", {"-C", "{corv}", "import"}, Database::empty, 0},
        StatusCase{"an import whose area directory is missing",
                   {"-C", "{corv}", "import"},
                   Database::noAreaDirectory,
                   1},
        StatusCase{"copy of a directory", {"-C", "{corv}", "copy", "{upload}"}, Database::empty, 0},
        StatusCase{"copy of a file", {"-C", "{corv}", "copy", "{file}"}, Database::empty, 2},
        StatusCase{"move of a file", {"-C", "{corv}", "move", "{file}"}, Database::empty, 2},
        StatusCase{"a start-up directory without CORVANTI.CNF",
                   {"-C", "{root}", "check"},
                   Database::empty,
                   2},
        StatusCase{"-C outside every drive", {"-C", "{outside}", "check"}, Database::empty, 2},
        StatusCase{"a log file that cannot be opened",
                   {"-C", "{corv}", "--log", "{root}", "check"},
                   Database::empty,
                   1}));

}  // namespace
