// The event log (levels, --quiet, clean lines) and the progress bar's line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "cli/event_log.h"
#include "cli/progress_bar.h"

namespace {

// What a stream holds from its start.
std::string Contents(std::FILE* f) {
  // Also leaves the position at the end of the file, so a later write to the same stream goes
  // after the text just read.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  // c is an int so that a byte 0xFF in the text is not taken for EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// The file from tmpfile goes away when it is closed. Tests declare the stream before the log or
// bar that writes to it, so it is destroyed after them.
struct TempStream {
  std::FILE* f = std::tmpfile();
  ~TempStream() { std::fclose(f); }
};

// Info and Summary lines go out bare, while the other two get their level as a prefix. Summary
// changes neither count.
TEST(EventLog, PrintsEveryLevelAndCountsWarningsAndErrors) {
  TempStream out;
  EventLog log(out.f, false);
  log.Info("added GAME12.ZIP to 3 Games (FILE_ID.DIZ)");
  log.Warning("skipped 'My Upload 2024.zip': not a DOS 8.3 name");
  log.Error("Can't use DESCFILE.BBS: File too large. The program ends.");
  log.Summary("import: 1 added");
  EXPECT_EQ(Contents(out.f),
            "added GAME12.ZIP to 3 Games (FILE_ID.DIZ)\n"
            "warning: skipped 'My Upload 2024.zip': not a DOS 8.3 name\n"
            "error: Can't use DESCFILE.BBS: File too large. The program ends.\n"
            "import: 1 added\n");
  EXPECT_EQ(log.warnings(), 1);
  EXPECT_EQ(log.errors(), 1);
}

// Quiet drops the summary as well as the events, so a run without trouble prints nothing at all.
TEST(EventLog, QuietKeepsOnlyWarningsAndErrors) {
  TempStream out;
  EventLog log(out.f, true);
  log.Info("added A.ZIP to 1 Utilities (FILE_ID.DIZ)");
  log.Warning("duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: added");
  log.Error("Can't use CORVDATA.BBS: Permission denied. The program ends.");
  log.Summary("import: 1 added");
  EXPECT_EQ(Contents(out.f),
            "warning: duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: added\n"
            "error: Can't use CORVDATA.BBS: Permission denied. The program ends.\n");
}

// Unescaped, the newline in this name would begin a second line that reads like a real "added"
// event, and the escape sequence would clear a terminal. Quoted turns each control byte into \x
// and two hex digits, so the newline comes out as \x0A.
TEST(EventLog, NameFromOutsideStaysOneLineOfText) {
  TempStream out;
  EventLog log(out.f, false);
  log.Warning("skipped " + Quoted("evil\nadded X.ZIP\x1b[2J\x7f.zip") + ": not a DOS 8.3 name");
  EXPECT_EQ(Contents(out.f),
            "warning: skipped 'evil\\x0Aadded X.ZIP\\x1B[2J\\x7F.zip': not a DOS 8.3 name\n");
}

// What reaches the reader is UTF-8 without a control character: the C0
// and C1 controls of UTF-8 text are escaped, and code page 437 text (the
// BBS's names and descriptions) is converted.
struct CleanCase {
  // Shown when the row fails, since the two strings alone don't tell which rule the row is about.
  const char* why;
  std::string line;
  std::string clean;
};

class CleanLineTable : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanLineTable, IsOneLineOfUtf8WithoutControls) {
  EXPECT_EQ(CleanLine(GetParam().line), GetParam().clean) << GetParam().why;
}

// The encoding is chosen for the line as a whole: one invalid sequence makes all of it CP437. So
// the cut sequence E2 94 becomes two letters, U+0393 and U+00F6, and the overlong C0 8A two
// characters instead of a newline. The control row gives its length, 11, because it holds a NUL.
// Some literals are split because a hex escape would otherwise swallow the digits or letters that
// follow it.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanLineTable,
    ::testing::Values(CleanCase{"plain ASCII", "added A.ZIP to 1 Utilities",
                                "added A.ZIP to 1 Utilities"},
                      CleanCase{"C0 controls and DEL", std::string("a\0b\r\n\t\x1b[2J\x7f", 11),
                                "a\\x00b\\x0D\\x0A\\x09\\x1B[2J\\x7F"},
                      CleanCase{"UTF-8 kept", "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\x81",
                                "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\x81"},
                      CleanCase{"U+0080 to U+009F in UTF-8 text",
                                "x\xC2\x9B"
                                "31mred\xC2\x85\xC2\x80 \xC2\xA0",
                                "x\\x9B31mred\\x85\\x80 \xC2\xA0"},
                      CleanCase{"CP437 letters",
                                "M\x81sik f\x81r \x8E"
                                "rger",
                                "M\xC3\xBCsik f\xC3\xBCr \xC3\x84rger"},
                      CleanCase{"CP437 box drawing and C0 together", "\xC9\xCD\xBB Games\x07",
                                "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Games\\x07"},
                      // A lone byte 0x9B is no UTF-8: the line is CP437, where it is the cent sign.
                      CleanCase{"C1 byte outside UTF-8",
                                "a\x9B"
                                "2Jb",
                                "a\xC2\xA2"
                                "2Jb"},
                      CleanCase{"overlong UTF-8 is no UTF-8", "\xC0\x8A", "\xE2\x94\x94\xC3\xA8"},
                      CleanCase{"a cut UTF-8 sequence", "x\xE2\x94", "x\xCE\x93\xC3\xB6"}));

// The number in angle brackets is the syslog priority: 6 informational, 4 warning, 3 error. It
// stands before the level word, at the very start of the line, where the journal looks for it.
TEST(EventLog, JournalLinesCarryTheirSyslogPriority) {
  TempStream out;
  EventLog log(out.f, false);
  log.SetJournalPrefix(true);
  log.Info("added A.ZIP to 1 Utilities (no description)");
  log.Warning("left B.ZIP: not in CORVDATA.BBS");
  log.Error("stopped by signal 15");
  EXPECT_EQ(Contents(out.f),
            "<6>added A.ZIP to 1 Utilities (no description)\n"
            "<4>warning: left B.ZIP: not in CORVDATA.BBS\n"
            "<3>error: stopped by signal 15\n");
}

TEST(EventLog, JournalStreamIsRecognisedByDeviceAndInode) {
  TempStream out;
  struct stat st;
  ASSERT_EQ(fstat(fileno(out.f), &st), 0);
  // The form of JOURNAL_STREAM is device, colon, inode. The second row below appends a digit to
  // the right value, so a comparison of the beginning only would wrongly accept it.
  const std::string id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  for (const auto& [value, journal] :
       {std::pair{id, true}, std::pair{id + "1", false}, std::pair{std::string("1:2"), false}}) {
    setenv("JOURNAL_STREAM", value.c_str(), 1);
    EXPECT_EQ(IsJournalStream(fileno(out.f)), journal) << value;
  }
  // With the variable unset, the same stream that matched above no longer counts as the journal.
  unsetenv("JOURNAL_STREAM");
  EXPECT_FALSE(IsJournalStream(fileno(out.f)));
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvantile-logXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(LogFileTest, AppendsEachLineAfterItsTimeStamp) {
  const std::string path = dir + "/nightly.log";
  {
    // The older line shows that OpenLogFile appends: were the file truncated, "an older night"
    // would not be the first line read back.
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("an older night\n", f);
    std::fclose(f);
  }
  std::FILE* file = OpenLogFile(path);
  ASSERT_NE(file, nullptr);
  TempStream out;
  EventLog log(out.f, true);
  log.SetLogFile(file);
  log.Info("added A.ZIP to 1 Utilities (no description)");
  log.Warning("left B.ZIP: not in CORVDATA.BBS");
  // Closing writes out what stdio still buffers, so the file can be read back below. The log keeps
  // the closed pointer, so nothing may be logged after this.
  std::fclose(file);
  std::ifstream in(path);
  std::string first, second, third, more;
  std::getline(in, first);
  std::getline(in, second);
  std::getline(in, third);
  EXPECT_EQ(first, "an older night");
  // --quiet leaves the event out of the log file as it does on the screen.
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d )");
  EXPECT_TRUE(std::regex_search(second, stamp)) << second;
  EXPECT_TRUE(second.ends_with(" warning: left B.ZIP: not in CORVDATA.BBS")) << second;
  // The regular expression is not anchored, so this check ties the stamp to the start of the line:
  // 19 characters of date and time and 6 of zone offset put the first space at index 25.
  EXPECT_EQ(second.find(' '), 25u) << second;
  // A third line here would be the Info event, which quiet must keep out.
  EXPECT_FALSE(std::getline(in, more));
}

TEST_F(LogFileTest, NeverOpensThroughALinkOrIntoAFifo) {
  const std::string victim = dir + "/victim", link = dir + "/link.log", fifo = dir + "/fifo.log";
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fclose(f);
  }
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  // Nothing reads this FIFO, so an ordinary blocking open for writing would wait for a reader and
  // hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenLogFile(link), nullptr);
  EXPECT_EQ(OpenLogFile(fifo), nullptr);
  EXPECT_EQ(std::filesystem::file_size(victim), 0u);
  // A new log file is made with 0666 less the umask.
  const mode_t old = umask(027);
  std::FILE* made = OpenLogFile(dir + "/new.log");
  // Restored before the assertion, because a failed ASSERT leaves the function and the changed
  // umask would stay for later tests of the process.
  umask(old);
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  // 0666 without the bits of 027 is 0640: the group loses write, others lose everything.
  EXPECT_EQ(std::filesystem::status(dir + "/new.log").permissions(), std::filesystem::perms(0640));
}

// Log and bar write to different streams that may share one terminal. The bar's stream must
// therefore end with a carriage return and an erase to the end of the line, or the event would be
// printed over the remains of the bar.
TEST(EventLog, TakesTheProgressBarOffItsLineFirst) {
  TempStream out, err;
  ProgressBar bar(err.f, true);
  EventLog log(out.f, false);
  log.SetProgressBar(&bar);
  bar.Start("import", 10);
  bar.Update(3);
  log.Info("added A.ZIP to 1 Utilities");
  const std::string drawn = Contents(err.f);
  ASSERT_NE(drawn.find("3/10"), std::string::npos) << drawn;
  EXPECT_TRUE(drawn.ends_with("\r\x1b[K")) << drawn;
}

TEST(ProgressBar, DisabledWritesNothing) {
  TempStream err;
  {
    // The inner block destroys the bar before the stream is read, so anything its destructor wrote
    // would be seen too.
    ProgressBar bar(err.f, false);
    bar.Start("lists", 100);
    for (int i = 1; i <= 100; ++i) bar.Update(i);
    bar.Clear();
  }
  EXPECT_EQ(Contents(err.f), "");
}

// A total of 0 means that it isn't known. seconds is the time elapsed and columns the width of the
// terminal, of which the line uses at most one less.
struct LineCase {
  std::int64_t done, total;
  double seconds;
  int columns;
  const char* line;
};

class ProgressLineTable : public ::testing::TestWithParam<LineCase> {};

// Rate is done over seconds, and time left is the remainder over the rate: 50 of 200 in 10 s is
// 5.0/s, and 150 more take 30 s. A finished count shows no time left.
TEST_P(ProgressLineTable, ShowsCountRateAndTimeLeft) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ProgressLine("import", c.done, c.total, c.seconds, c.columns), c.line);
}

// The bar has at most 40 cells and fills in proportion, rounded down: 50 of 200 fills 10 of 40,
// but 3 of 15 at 50 columns. At 40 columns the figures take 31 of the 39 usable characters, and
// the bar is dropped. At 12 the text is cut to 11. From hours on, the time has three parts: 99999
// items at 0.1/s are 999990 s, or 277:46:30.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgressLineTable,
    ::testing::Values(
        // Too early for a rate: only the count.
        LineCase{0, 200, 0.1, 80, "import [........................................] 0/200"},
        LineCase{50, 200, 10.0, 80,
                 "import [##########..............................] 50/200  5.0/s  0:30 left"},
        LineCase{200, 200, 40.0, 80,
                 "import [########################################] 200/200  5.0/s"},
        // The bar gives way to the figures so that the line fits in 79 columns.
        LineCase{1000, 100000, 10.0, 80,
                 "import [.......................................] 1000/100000  100/s  16:30 left"},
        LineCase{1, 100000, 10.0, 80,
                 "import [......................................] 1/100000  0.1/s  277:46:30 left"},
        // Without a total: the count and the rate.
        LineCase{120, 0, 2.0, 80, "import 120  60/s"},
        // A narrow terminal: a shorter bar, then none, then the line cut.
        LineCase{50, 200, 10.0, 50, "import [###............] 50/200  5.0/s  0:30 left"},
        LineCase{50, 200, 10.0, 40, "import 50/200  5.0/s  0:30 left"},
        LineCase{50, 200, 10.0, 12, "import 50/2"}));

}  // namespace
