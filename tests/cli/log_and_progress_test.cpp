// The event log (levels, --quiet, clean lines) and the progress bar's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/event_log.h"
#include "cli/progress_bar.h"

namespace {

// What a stream holds from its start.
std::string Contents(std::FILE* f) {
  // The stream stays open here, so it can be read while a log or bar still uses it; the flush
  // brings buffered output into the file first.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Declared ahead of the log or bar that writes to it, the stream is destroyed after them and is
// still open when their destructors run.
struct TempStream {
  std::FILE* f = std::tmpfile();
  ~TempStream() { std::fclose(f); }
};

TEST(EventLog, PrintsEveryLevelAndCountsWarningsAndErrors) {
  TempStream out;
  EventLog log(out.f, false);
  log.Info("added GAME12.ZIP to 3 Games (FILE_ID.DIZ)");
  log.Warning("skipped 'My Upload 2024.zip': not a DOS 8.3 name");
  log.Error("Can't use DESCFILE.BBS: File too large. The program ends.");
  log.Summary("import: 1 added");
  EXPECT_EQ(Contents(out.f),
            "added GAME12.ZIP to 3 Games (FILE_ID.DIZ)\n"
            "skipped 'My Upload 2024.zip': not a DOS 8.3 name\n"
            "Can't use DESCFILE.BBS: File too large. The program ends.\n"
            "import: 1 added\n");
  // The Info and Summary lines count towards neither total.
  EXPECT_EQ(log.warnings(), 1);
  EXPECT_EQ(log.errors(), 1);
}

TEST(EventLog, QuietKeepsOnlyWarningsAndErrors) {
  TempStream out;
  EventLog log(out.f, true);
  log.Info("added A.ZIP to 1 Utilities (FILE_ID.DIZ)");
  log.Warning("duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: added");
  log.Error("Can't use CORVDATA.BBS: Permission denied. The program ends.");
  log.Summary("import: 1 added");
  EXPECT_EQ(Contents(out.f),
            "duplicate NEWTOOL2.ZIP of NEWTOOL1.ZIP: added\n"
            "Can't use CORVDATA.BBS: Permission denied. The program ends.\n");
}

TEST(EventLog, NameFromOutsideStaysOneLineOfText) {
  TempStream out;
  EventLog log(out.f, false);
  // Left as it is, the line feed would start a second line that reads like a real "added" entry,
  // and the escape sequence would reach the terminal. Each control byte comes out as \x and two
  // upper-case hex digits.
  log.Warning("skipped " + Quoted("evil\nadded X.ZIP\x1b[2J\x7f.zip") + ": not a DOS 8.3 name");
  EXPECT_EQ(Contents(out.f),
            "skipped 'evil\\x0Aadded X.ZIP\\x1B[2J\\x7F.zip': not a DOS 8.3 name\n");
}

TEST(EventLog, TakesTheProgressBarOffItsLineFirst) {
  TempStream out, err;
  // The log keeps a pointer to the bar, so the bar is declared first and outlives it.
  ProgressBar bar(err.f, true);
  EventLog log(out.f, false);
  log.SetProgressBar(&bar);
  bar.Start("import", 10);
  bar.Update(3);
  log.Info("added A.ZIP to 1 Utilities");
  const std::string drawn = Contents(err.f);
  // Proves that the bar was drawn at all; otherwise the check for the erasing sequence at the end
  // would say little.
  ASSERT_NE(drawn.find("3/10"), std::string::npos) << drawn;
  EXPECT_TRUE(drawn.ends_with("\r\x1b[K")) << drawn;
}

TEST(ProgressBar, DisabledWritesNothing) {
  TempStream err;
  {
    // The block makes the bar's destructor run before the stream is read, so output from there
    // would be caught as well.
    ProgressBar bar(err.f, false);
    bar.Start("lists", 100);
    for (int i = 1; i <= 100; ++i) bar.Update(i);
    bar.Clear();
  }
  EXPECT_EQ(Contents(err.f), "");
}

struct LineCase {
  std::int64_t done, total;
  double seconds;
  int columns;
  const char* line;
};

// Elapsed time and width are plain arguments of ProgressLine, so the table needs neither a clock
// nor a terminal.
class ProgressLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTable, ShowsCountRateAndTimeLeft) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ProgressLine("import", c.done, c.total, c.seconds, c.columns), c.line);
}

// The rate is done / seconds and the time left is the remainder at that rate: 50 in 10 s is 5.0/s,
// and the other 150 take 30 s. For 1 of 100000 at 0.1/s, 999990 s show as 277:46:30. The bar has
// at most 40 cells and rounds down: a quarter of 15 cells is 3, and 1% of 39 is none. A line fills
// at most columns - 1, so 50 columns give 49 characters and 12 give 11. A finished job shows no
// time left.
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
