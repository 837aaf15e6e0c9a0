// The new-files list on small databases: the moment a file becomes new at
// the day boundaries, the areas with their counts and bytes, the remembered
// last run, and the whole list byte for byte.
#include "jobs/lists/new_files_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"
#include "platform/cp437.h"

namespace {

using namespace jobs_test;

// Writes the new-files list from small databases under a frozen clock and checks the outcome, the
// text of the list and the remembered moment of the last run. MakeFiles makes the records and the
// index, and Arrive puts files on disk with chosen dates, because the date on disk decides whether
// a file is new. Run turns the text of a moment into a policy and starts the job; ListedNames
// reads the names back from the finished file. The tests of the last run lean on state kept
// between runs: CORVNEWS.DAT holds one line per output, and the clock is set by hand before a run.
class NewFilesListTest : public SmallDatabase {
 protected:
  void SetUp() override {
    // The override hides the base's SetUp, so it is called here, before root_ and dos_ are used.
    SmallDatabase::SetUp();
    fs::create_directories(root_ + "/A");
    fs::create_directories(root_ + "/B");
    cfg_.item[1] = "Sam Sysop";
    cfg_.item[2] = "The Board";
    dos_.fixedClock = DateTime{2026, 12, 30, 12, 0, 0};
  }

  // The records (areas from their paths); each file of a stamp given is
  // made with that date, the others are not on disk.
  void MakeFiles(const std::vector<Entry>& entries, const std::vector<DateTime>& stamps) {
    Make(entries, {{"Utilities", "", "C:\\A\\"}, {"Games", "", "C:\\B\\"}});
    ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
    // The stamps belong to the first entries in order, so there may be fewer stamps than entries
    // but not more. Entries left over have a record and no file.
    for (std::size_t k = 0; k < stamps.size(); ++k) Arrive(entries[k], stamps[k]);
  }

  // The entry's file is put in its directory with the date given.
  void Arrive(const Entry& entry, const DateTime& t) {
    // The path has to begin with a drive and a backslash, three characters that are cut off here.
    std::string relative = entry.path.substr(3) + entry.name;  // "C:\\A\\X" is "A/X"
    std::replace(relative.begin(), relative.end(), '\\', '/');
    Write(relative, "data");
    // The stamp is set after the write, which would otherwise give the file the current time. The
    // time of day comes first in the arguments, then month, day and year.
    ASSERT_EQ(SetHostFileStamp(root_ + "/" + relative, t.hour, t.minute, t.second, t.month, t.day,
                               t.year),
              0);
  }

  NewFilesOutcome Run(std::string_view since, bool dryRun = false) {
    std::optional<NewSince> parsed = ParseNewSince(since);
    // ASSERT cannot be used in a function that returns a value, so a moment that does not parse is
    // noted as a failure and the run goes on with a default NewSince.
    EXPECT_TRUE(parsed) << since;
    NewFilesPolicy policy;
    policy.since = parsed.value_or(NewSince{});
    policy.dryRun = dryRun;
    const ListsInput in{db_, dos_, cfg_, "C:\\CORV\\"};
    return WriteNewFilesList(in, policy, NoProgress());
  }

  // The names of the entries of NEWFILES.TXT, in order.
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    std::istringstream text(Read("CORV/NEWFILES.TXT"));
    for (std::string line; std::getline(text, line);)
      if (line.starts_with(" On-Line ") || line.starts_with("Off-Line "))
        names.push_back(TrimRight(line.substr(9, 12)));
    return names;
  }

  Config cfg_;
};

using Names = std::vector<std::string>;

// UTF-8 lines ended by CR LF as the CP437 bytes of a list.
std::string Cp437Lines(const std::string& utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    // Each line, the last one too, has to end in CR LF, because the next line is taken to start
    // two characters after the end found here.
    const std::size_t end = utf8.find("\r\n", at);
    bytes += cp437::FromUtf8(utf8.substr(at, end - at)) + "\r\n";
    at = end + 2;
  }
  return bytes;
}

// The frozen now is 2026-12-30 12:00:00.
TEST_F(NewFilesListTest, AFileIsNewFromTheFirstSecondOfTheMoment) {
  // The five files lie one second before a boundary or right on it: the midnight that begins the
  // 20th, the noon ten days before now, and now itself.
  MakeFiles({{"EVE.ZIP", "C:\\A\\"},
             {"MIDNIGHT.ZIP", "C:\\A\\"},
             {"NOON1.ZIP", "C:\\A\\"},
             {"NOON.ZIP", "C:\\A\\"},
             {"LATE.ZIP", "C:\\A\\"}},
            {{2026, 12, 19, 23, 59, 59},
             {2026, 12, 20, 0, 0, 0},
             {2026, 12, 20, 11, 59, 59},
             {2026, 12, 20, 12, 0, 0},
             {2026, 12, 30, 11, 59, 59}});
  // A date starts at its midnight, while a number of days keeps the time of day. So 11 goes back
  // to noon of the 19th and still takes EVE.ZIP, and 0 starts at now and leaves out LATE.ZIP, one
  // second older.
  const struct {
    std::string_view since;
    Names listed;
  } kCases[] = {
      {"2026-12-20", {"MIDNIGHT.ZIP", "NOON1.ZIP", "NOON.ZIP", "LATE.ZIP"}},
      {"2026-12-19", {"EVE.ZIP", "MIDNIGHT.ZIP", "NOON1.ZIP", "NOON.ZIP", "LATE.ZIP"}},
      {"2026-12-31", {}},
      {"10", {"NOON.ZIP", "LATE.ZIP"}},  // from 2026-12-20 12:00:00
      {"11", {"EVE.ZIP", "MIDNIGHT.ZIP", "NOON1.ZIP", "NOON.ZIP", "LATE.ZIP"}},
      {"0", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.since);
    const NewFilesOutcome outcome = Run(c.since);
    // A list without files is still written, as for 2026-12-31 and 0.
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(ListedNames(), c.listed);
    EXPECT_EQ(outcome.files, static_cast<int>(c.listed.size()));
  }
}

TEST_F(NewFilesListTest, DaysCountCalendarDaysBackFromNow) {
  const struct {
    int days;
    DateTime now, from;
  } kCases[] = {
      {7, {2026, 3, 3, 8, 30, 15}, {2026, 2, 24, 8, 30, 15}},
      {7, {2026, 1, 3, 0, 0, 0}, {2025, 12, 27, 0, 0, 0}},
      {0, {2026, 12, 30, 23, 59, 59}, {2026, 12, 30, 23, 59, 59}},
  };
  for (const auto& c : kCases) {
    NewSince since;
    since.kind = NewSince::Kind::days;
    since.days = c.days;
    // A number of days is counted from now alone, so the third argument can stay empty.
    const std::optional<DateTime> from = NewSinceMoment(since, c.now, std::nullopt);
    ASSERT_TRUE(from);
    // Two moments are equal when neither is earlier than the other.
    EXPECT_FALSE(IsEarlier(*from, c.from) || IsEarlier(c.from, *from))
        << from->year << "-" << from->month << "-" << from->day << " " << from->hour << ":"
        << from->minute << ":" << from->second;
  }
}

TEST_F(NewFilesListTest, NewSinceIsADayANumberOfDaysOrTheLastRun) {
  // Among these are a February 29 outside a leap year, a month of one digit, a number one above
  // the limit of 36500, and good beginnings with something left over behind them.
  for (std::string_view wrong : {"2026-02-29", "2026-13-01", "2026-1-01", "yesterday", "-1", "",
                                 "36501", "2026-12-20x", "7days", "last-runs"})
    EXPECT_FALSE(ParseNewSince(wrong)) << wrong;
  EXPECT_EQ(ParseNewSince("2024-02-29")->kind, NewSince::Kind::date);
  EXPECT_EQ(ParseNewSince("36500")->days, 36500);
  EXPECT_EQ(ParseNewSince("last-run")->kind, NewSince::Kind::lastRun);
}

TEST_F(NewFilesListTest, AreasHoldTheirOwnNewFilesCountsAndBytes) {
  const DateTime old{2026, 11, 1, 10, 0, 0}, fresh{2026, 12, 29, 10, 0, 0};
  // Sizes are 1000 times the record number.
  const std::vector<Entry> entries = {{"OLD.ZIP", "C:\\A\\"},     {"A1.ZIP", "C:\\A\\"},
                                      {"A2.ZIP", "C:\\A\\"},      {"GONE.ZIP", "C:\\B\\", '-'},
                                      {"MISSING.ZIP", "C:\\A\\"}, {"B1.ZIP", "C:\\B\\", '-'}};
  // The four stamps cover records 1 to 4. MISSING.ZIP, record 5, gets no file and so cannot be
  // listed, although its record is marked on-line.
  MakeFiles(entries, {old, fresh, fresh, old});
  // B1.ZIP is marked off-line but has a fresh file on disk, which is enough to list it.
  Arrive(entries[5], fresh);
  const NewFilesOutcome outcome = Run("2026-12-01");
  EXPECT_EQ(outcome.files, 3);
  EXPECT_EQ(outcome.areas, 2);
  // The bytes are the sizes in the records, not the four bytes that Arrive writes to each file.
  EXPECT_EQ(outcome.bytes, 2000 + 3000 + 6000);
  EXPECT_EQ(ListedNames(), (Names{"A1.ZIP", "A2.ZIP", "B1.ZIP"}));
  const std::string text = Read("CORV/NEWFILES.TXT");
  const std::size_t utilities = text.find("Area: Utilities"), games = text.find("Area: Games");
  // Areas follow their numbers and not the alphabet. If Games were not found, npos would pass this
  // comparison, so the next line asks for it separately.
  ASSERT_LT(utilities, games);
  ASSERT_NE(games, std::string::npos);
  // The first count line after the Utilities heading is also the first in the whole text, which
  // ties these numbers to that area: records 2 and 3, 2000 + 3000 bytes.
  EXPECT_EQ(text.find("New Files In Area:     2 Bytes:            5000", utilities),
            text.find("New Files In Area:"));
  EXPECT_GT(text.find("New Files In Area:     1 Bytes:            6000"), games);
  // The off-line file is listed with its availability, as the all-files list shows it.
  const std::size_t offLine = text.find("Off-Line B1.ZIP          6000 File 6");
  EXPECT_GT(offLine, games);
  EXPECT_LT(offLine, text.find("TOT New Files:    3   Bytes:          11000"));
  EXPECT_NE(text.find("TOT New Files:    3   Bytes:          11000"), std::string::npos);
}

TEST_F(NewFilesListTest, TheListIsWrittenByteForByte) {
  MakeFiles({{"TOOL.ZIP", "C:\\A\\"}, {"OLD.ZIP", "C:\\B\\"}},
            {{2026, 12, 28, 9, 15, 0}, {2026, 1, 2, 3, 4, 5}});
  DescriptionRecord d;
  // The text gets its full length of blanks before the lines are set in it.
  d.text = std::string(kDescriptionTextLength, ' ');
  d.SetLine(1, "A tool");
  // The plus sign at the start is not printed; the expected list shows this line from its first
  // word on.
  d.SetLine(2, "+for the sysop");
  ASSERT_FALSE(WriteDescription(db_, 1, d));
  // The 28th counts from midnight, so TOOL.ZIP of 09:15 is in. Games has just an old file and gets
  // no heading at all.
  ASSERT_TRUE(Run("2026-12-28").written);
  // Empty lines of the list are 79 blanks, not bare line ends.
  const std::string blank(79, ' ');
  const std::string expected =
      "                          Corvantile * New Files List\r\n"
      "      ┌─────────────────────────────────────────────────────────────────┐\r\n"
      "      ░ The Board                      -                      Sam Sysop ░\r\n"
      "      └──▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄──┘\r\n"
      "        Files new since 12-28-26 00:00                                  \r\n" +
      blank + "\r\n" +
      "╒════════════════════════════════════════════════════════════════════════════╕\r\n"
      "│   Area: Utilities                                                          │\r\n"
      "╞═════════════════════════════════════════════════╤══════════════════════════╡\r\n"
      "│ New Files In Area:     1 Bytes:            1000 │ List Created On 12-30-26 │\r\n"
      "╘═════════════════════════════════════════════════╧══════════════════════════╛\r\n" +
      blank + "\r\n" +
      " On-Line TOOL.ZIP        1000 A tool                                       \r\n"
      "                              for the sysop                                \r\n" +
      blank + "\r\n" +
      "                ┌─────────────────────────────────────────────┐\r\n"
      "                ░ TOT New Files:    1   Bytes:           1000 ░\r\n"
      "                └──▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄──┘\r\n";
  // The expected text is turned into CP437 first, where a box character is one byte and not the
  // three it takes in UTF-8.
  EXPECT_EQ(Read("CORV/NEWFILES.TXT"), Cp437Lines(expected));
}

TEST_F(NewFilesListTest, TheLastRunListsOnlyWhatArrivedSinceIt) {
  const std::vector<Entry> entries = {
      {"FIRST.ZIP", "C:\\A\\"}, {"LATER.ZIP", "C:\\A\\"}, {"BEFORE.ZIP", "C:\\B\\"}};
  // Just FIRST.ZIP is on disk for the first run; the other two arrive between the runs.
  MakeFiles(entries, {{2026, 12, 29, 23, 0, 0}});
  Write("CORV/CORVNEWS.DAT", "WEEKLY.TXT 2026-01-01T00:00:00\n");  // another output's line
  dos_.fixedClock = DateTime{2026, 12, 30, 2, 0, 0};
  const NewFilesOutcome first = Run("last-run");
  EXPECT_TRUE(first.noLastRun);
  EXPECT_FALSE(first.since);
  EXPECT_EQ(ListedNames(), Names{"FIRST.ZIP"});  // every file there is new
  // The line of the other output is kept, and the moment remembered is that of the run, not the
  // date of the newest file.
  EXPECT_EQ(Read("CORV/CORVNEWS.DAT"),
            "WEEKLY.TXT 2026-01-01T00:00:00\nNEWFILES.TXT 2026-12-30T02:00:00\n");

  // One file arrives a second after the first run, one is dated a second
  // before it (it was there then, but not in the catalogue's directory).
  Arrive(entries[1], {2026, 12, 30, 2, 0, 1});
  Arrive(entries[2], {2026, 12, 30, 1, 59, 59});
  dos_.fixedClock = DateTime{2026, 12, 31, 2, 0, 0};
  const NewFilesOutcome second = Run("last-run");
  EXPECT_FALSE(second.noLastRun);
  EXPECT_EQ(ListedNames(), Names{"LATER.ZIP"});
  // The line of this output is replaced in its place, so the file still has two lines.
  EXPECT_EQ(Read("CORV/CORVNEWS.DAT"),
            "WEEKLY.TXT 2026-01-01T00:00:00\nNEWFILES.TXT 2026-12-31T02:00:00\n");
}

TEST_F(NewFilesListTest, AnUnreadableMemoryMeansEveryFileIsNew) {
  MakeFiles({{"ONE.ZIP", "C:\\A\\"}, {"TWO.ZIP", "C:\\B\\"}},
            {{2020, 1, 1, 0, 0, 0}, {2026, 12, 30, 11, 0, 0}});
  // Each one fails in its own way: no file, no known line, a month 13, a name without a moment,
  // and a moment without seconds.
  const std::string_view kMemories[] = {"", "garbage\n", "NEWFILES.TXT 2026-13-01T00:00:00\n",
                                        "NEWFILES.TXT\n", "NEWFILES.TXT 2026-12-30T11:00"};
  for (std::string_view memory : kMemories) {
    SCOPED_TRACE(memory);
    // The pass before has left a good line here, which would count as a last run.
    fs::remove(root_ + "/CORV/CORVNEWS.DAT");
    if (!memory.empty()) Write("CORV/CORVNEWS.DAT", std::string(memory));
    const NewFilesOutcome outcome = Run("last-run");
    EXPECT_TRUE(outcome.noLastRun);
    EXPECT_EQ(ListedNames(), (Names{"ONE.ZIP", "TWO.ZIP"}));
    EXPECT_NE(Read("CORV/NEWFILES.TXT").find("Every file (no earlier list remembered)"),
              std::string::npos);
    // Whatever could not be read is dropped, and one good line is left for the next run.
    EXPECT_EQ(Read("CORV/CORVNEWS.DAT"), "NEWFILES.TXT 2026-12-30T12:00:00\n");
  }
}

TEST_F(NewFilesListTest, ADryRunWritesNeitherFile) {
  MakeFiles({{"ONE.ZIP", "C:\\A\\"}}, {{2026, 12, 30, 11, 0, 0}});
  const NewFilesOutcome outcome = Run("last-run", true);
  // A dry run still examines and counts the files and reports the list as written, though nothing
  // reaches the disk.
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.files, 1);
  EXPECT_FALSE(fs::exists(root_ + "/CORV/NEWFILES.TXT"));
  EXPECT_FALSE(fs::exists(root_ + "/CORV/CORVNEWS.DAT"));
}

TEST_F(NewFilesListTest, AListOfTheSameNameIsNotReplaced) {
  MakeFiles({{"ONE.ZIP", "C:\\A\\"}}, {{2026, 12, 30, 11, 0, 0}});
  // The name differs from NEWFILES.TXT in case alone, and that still counts as the same file.
  cfg_.item[4] = "newfiles.txt";
  Write("CORV/NEWFILES.TXT", "the all-files list");
  const NewFilesOutcome outcome = Run("3");
  EXPECT_FALSE(outcome.written);
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(outcome.errors[0].line2, "it is the all-files list. The list was not written.");
  EXPECT_EQ(Read("CORV/NEWFILES.TXT"), "the all-files list");
  // A run that was refused remembers no moment either.
  EXPECT_FALSE(fs::exists(root_ + "/CORV/CORVNEWS.DAT"));
}

}  // namespace
