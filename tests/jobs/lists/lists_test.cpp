// The lists jobs on a small database: the totals, a catalogue list and the
// FILES.BBS listings, with their policies, without a console.
#include "jobs/lists/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/lists/list_text.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"
#include "platform/template.h"

namespace {

using namespace jobs_test;

// Runs the list jobs against a database of four records and checks both the returned outcome and
// the files left under root_. MakeLists has to come first: it makes the records, re-creates the
// index and loads source_ from db_. ComputeAreaTotals then fills the totals in source_, and a list
// is written from them. Input gathers the database, the DOS layer, the configuration and the
// output directory anew at each call, so a test can change cfg_ between two writes. The last test
// stands apart and holds the direct field appenders to the results of the template formatter.
class ListsJob : public SmallDatabase {
 protected:
  // Two areas, the second a CD-ROM area, and four files; the index is made
  // by the index re-creation so that every entry carries its area.
  void MakeLists(const std::string& listPathA = "C:\\BBS\\A\\FILES.BBS") {
    Make({{"ONE.ZIP", "C:\\A\\"},
          {"TWO.ZIP", "C:\\A\\", '-'},
          {"DISC.ZIP", "C:\\CD\\", '@'},
          {"", "C:\\A\\"}},
         {{"Area one", listPathA, "C:\\A\\"}, {"Disc area", "C:\\CD\\FILES.BBS", "C:\\CD\\", '1'}});
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // source_ not loaded.
    ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
    ASSERT_FALSE(LoadListsDatabase(db_, source_.db));
    cfg_.item[1] = "Sysop";
    cfg_.item[2] = "Test BBS";
    // Item 4 names the all-files list, which goes into the directory given by Input, here as
    // C:\CORV\ALLFILES.TXT.
    cfg_.item[4] = "ALLFILES.TXT";
    dos_.fixedClock = DateTime{2026, 12, 24, 6, 0, 0};
  }
  ListsInput Input() { return ListsInput{db_, dos_, cfg_, "C:\\CORV\\"}; }

  Config cfg_;
  ListsSource source_;
};

// A face that writes down the errors and the directory questions.
class RecordingFace : public ListsFace {
 public:
  // The answer given to the directory question; a test sets it before the job runs.
  bool create = false;
  std::vector<std::string> seen;
  void ErrorMet(const ListError& e) override { seen.push_back("error " + e.line1); }
  bool CreateListDirectories(const std::string& path) override {
    seen.push_back("ask " + path);
    return create;
  }
};

TEST_F(ListsJob, TotalsCountEachAreaAndReportOneStepPerArea) {
  MakeLists();
  RecordedProgress progress;
  ComputeAreaTotals(source_, db_.areaCount, progress);
  ASSERT_EQ(source_.areaTotals.size(), 3u);
  // Sizes are 1000 x the record number: ONE 1000, TWO 2000, DISC 3000; the
  // deleted record has no index entry.
  EXPECT_EQ(source_.areaTotals[1].onLineFiles, 1);
  // 1000 bytes count as 1 Kbyte; a plain division by 1024 that drops the rest would give 0.
  EXPECT_EQ(source_.areaTotals[1].onLineKbytes, 1);
  EXPECT_EQ(source_.areaTotals[1].offLineFiles, 1);
  EXPECT_EQ(source_.areaTotals[1].offLineKbytes, 2);
  EXPECT_EQ(source_.areaTotals[2].offLineFiles, 1);  // CD-ROM counts as off-line
  // The 2000 bytes of TWO.ZIP in area 1 and the 3000 of DISC.ZIP in area 2 add up over both areas.
  EXPECT_EQ(source_.grandTotals.offLineKbytes, 5);
  EXPECT_EQ(progress.begun, std::vector<JobStage>{JobStage::countingTotals});
  EXPECT_EQ(progress.steps, 2);
}

TEST_F(ListsJob, CatalogueListFollowsTheCdRomPolicy) {
  MakeLists();
  ComputeAreaTotals(source_, db_.areaCount, NoProgress());
  // Both passes write the same file, so DISC.ZIP in the second pass shows that the first list was
  // replaced.
  for (bool include : {false, true}) {
    ListsPolicy policy;
    policy.includeCdRomFiles = include;
    const ListsOutcome outcome =
        WriteCatalogueList(Input(), source_, ListKind::all, policy, NoListsFace());
    ASSERT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(outcome.listsWritten, 1);
    EXPECT_EQ(outcome.written, std::vector<std::string>{"C:\\CORV\\ALLFILES.TXT"});
    const std::string list = Read("CORV/ALLFILES.TXT");
    EXPECT_NE(list.find("ONE.ZIP"), std::string::npos);
    EXPECT_NE(list.find("List Created On 12-24-26"), std::string::npos);
    EXPECT_EQ(list.find("DISC.ZIP") != std::string::npos, include);
    EXPECT_EQ(list.find("* CD-ROM Area Files Not Listed") != std::string::npos, !include);
  }
}

TEST_F(ListsJob, ABadListNameIsAnErrorAndNothingIsWritten) {
  MakeLists();
  ComputeAreaTotals(source_, db_.areaCount, NoProgress());
  for (const char* name : {"", "..\\UP.TXT", "C:LIST.TXT"}) {
    // The name is set after MakeLists, which would put ALLFILES.TXT back into item 4.
    cfg_.item[4] = name;
    RecordingFace face;
    const ListsOutcome outcome =
        WriteCatalogueList(Input(), source_, ListKind::all, ListsPolicy{}, face);
    EXPECT_EQ(outcome.listsWritten, 0) << name;
    ASSERT_EQ(outcome.errors.size(), 1u) << name;
    EXPECT_EQ(face.seen, std::vector<std::string>{"error " + outcome.errors[0].line1});
  }
  EXPECT_FALSE(fs::exists(root_ + "/CORV/ALLFILES.TXT"));
}

TEST_F(ListsJob, FilesBbsCreatesAMissingDirectoryOnlyWhenThePolicySaysSo) {
  struct Case {
    Decision decision;
    bool faceAnswer;
    bool written;
  };
  // The cases for no and yes give the face the opposite answer, which shows that the policy alone
  // decides there. The last case writes the listing that is read after the loop.
  for (const Case& c : {Case{Decision::no, true, false}, Case{Decision::ask, false, false},
                        Case{Decision::ask, true, true}, Case{Decision::yes, false, true}}) {
    // The directory made by an earlier case has to go, or the next case would find it there and
    // have nothing to create.
    fs::remove_all(root_ + "/BBS");
    CloseDatabase(db_);
    MakeLists();
    ComputeAreaTotals(source_, db_.areaCount, NoProgress());
    ListsPolicy policy;
    policy.createListDirectories = c.decision;
    RecordingFace face;
    face.create = c.faceAnswer;
    const ListsOutcome outcome = WriteAllFilesBbs(Input(), source_, policy, face);
    // A directory that is refused is neither an error nor an early end of the job; the area's
    // listing is just not counted as written.
    EXPECT_FALSE(outcome.endedOnDirectory);
    EXPECT_TRUE(outcome.errors.empty());
    // Only the question of an asking policy reaches the face; the CD-ROM
    // area's listing lies on the disc and is left alone.
    EXPECT_EQ(face.seen.size(), c.decision == Decision::ask ? 1u : 0u);
    EXPECT_EQ(outcome.listsWritten, c.written ? 1 : 0);
    EXPECT_EQ(fs::exists(root_ + "/BBS/A/FILES.BBS"), c.written);
    EXPECT_FALSE(fs::exists(root_ + "/CD/FILES.BBS"));
  }
  const std::string listing = Read("BBS/A/FILES.BBS");
  EXPECT_NE(listing.find("ONE.ZIP"), std::string::npos);
  EXPECT_NE(listing.find("TWO.ZIP"), std::string::npos);
}

TEST_F(ListsJob, FilesBbsKeepsTheOldListingAsBackupAndReportsAPathWithoutDirectory) {
  MakeLists();
  ComputeAreaTotals(source_, db_.areaCount, NoProgress());
  // With the directory already there, the policy for missing directories plays no part in this
  // run.
  fs::create_directories(root_ + "/BBS/A");
  Write("BBS/A/FILES.BBS", "old listing");
  ListsOutcome outcome = WriteAllFilesBbs(Input(), source_, ListsPolicy{}, NoListsFace());
  EXPECT_EQ(outcome.listsWritten, 1);
  EXPECT_EQ(Read("BBS/A/FILES.BAK"), "old listing");

  CloseDatabase(db_);
  // A bare file name leaves no directory to write to, so area 1 gives the error and the count
  // stays at 0.
  MakeLists("FILES.BBS");
  outcome = WriteAllFilesBbs(Input(), source_, ListsPolicy{}, NoListsFace());
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(outcome.errors[0].line1, "Area 1 has no directory in its listing path");
  EXPECT_EQ(outcome.listsWritten, 0);
}

// The entry fields appended directly fill exactly as the template
// formatter fills the same fields.
TEST(ListFields, FillAsTheTemplateFormatterDoes) {
  // The values lie around the width of seven: 1234567 and -123456 just fill it, -1234567 needs
  // eight places. INT64_MIN is there because its positive counterpart does not fit the type.
  for (std::int64_t value :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{999999},
        std::int64_t{1234567}, std::int64_t{-123456}, std::int64_t{-1234567},
        std::int64_t{12345678}, std::int64_t{2147483647}, std::int64_t{-2147483647} - 1,
        std::int64_t{INT64_MIN}}) {
    // The leading x shows that the field is appended and what was there before is kept.
    std::string direct = "x";
    AppendNumberField(direct, value, 7);
    EXPECT_EQ(direct, "x" + FormatWithTemplate("#######", {value})) << value;
  }
  for (const char* text : {"", "A.ZIP", "EXACTLY12CHR", "LONGER THAN TWELVE"}) {
    std::string direct;
    AppendTextField(direct, text, 12);
    // Two backslashes with ten blanks between them make a field of twelve, the width given above.
    EXPECT_EQ(direct, FormatWithTemplate("\\          \\", {std::string(text)})) << text;
  }
}

}  // namespace
