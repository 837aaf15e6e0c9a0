// One editor run that appends records and deletes one: the sort on leaving,
// and every later append, must see every record the files hold. Each record
// carries its name in its description, so a description that moved away from
// its record, or a record written over, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "editor_fixture.h"
#include "support/archive_fixture.h"

namespace {

using namespace key;
using archive_fixture::MakeZip;

const std::vector<TestBbs::Area> kAreas = {
    {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
};

std::string About(const std::string& name) {
  return "about " + name;
}

class SameRunTest : public EditorTest {
 protected:
  void SetUp() override {
    std::vector<FixtureRecord> records;
    for (const char* name : {"ALPHA.ZIP", "BRAVO.ZIP", "CHARLIE.ZIP", "DELTA.ZIP"})
      records.push_back({1, "C:\\FILES\\GAMES\\", name, '+', 10, {About(name)}});
    Start(kAreas, records);
  }

  // Archives in a directory below the drive root, each describing itself.
  void MakeUploads(const std::string& dir, const std::vector<std::string>& names) {
    bbs.MakeDir(dir);
    for (const std::string& name : names)
      bbs.WriteFile(dir + "/" + name, MakeZip({{"FILE_ID.DIZ", About(name) + "\r\n"}}));
  }

  // Add from a directory, Enter on each of its files, then the report's key.
  static void PushAdd(const std::string& dosDir, int files) {
    Push({'a', 'd', kCtrlEnd});
    Push(Keys(dosDir));
    Push({kEnter});
    for (int i = 0; i < files; ++i) Push({kEnter});
    Push({' '});
  }

  // Deletes the record at index position 2 and leaves the editor.
  static void PushDeleteSecondAndLeave() { Push({kDown, 'd', 'y', 'q'}); }

  // Every record in use is indexed exactly once, under its own name and with
  // its own description; the names in use are exactly the expected ones.
  void ExpectEveryRecordIndexedOnce(std::set<std::string> expected) {
    const std::int32_t masters = static_cast<std::int32_t>(MasterBytes().size() / kMasterLength);
    const std::int32_t entries = static_cast<std::int32_t>(IndexBytes().size() / kIndexLength);
    ASSERT_EQ(DescriptionBytes().size() / kDescriptionLength, MasterBytes().size() / kMasterLength);
    std::map<std::int32_t, int> timesIndexed;
    std::set<std::string> indexedNames;
    for (std::int32_t k = 1; k <= entries; ++k) {
      IndexRecord x = IndexOnDisk(k);
      ASSERT_GE(x.masterRecord, 1) << "entry " << k;
      ASSERT_LE(x.masterRecord, masters) << "entry " << k;
      MasterRecord m = MasterOnDisk(x.masterRecord);
      const std::string name = TrimRight(m.name);
      EXPECT_EQ(x.name, m.name) << "entry " << k;
      EXPECT_EQ(TrimRight(DescriptionOnDisk(x.masterRecord).substr(0, 45)), About(name))
          << "entry " << k;
      ++timesIndexed[x.masterRecord];
      indexedNames.insert(name);
    }
    for (std::int32_t n = 1; n <= masters; ++n) {
      if (IsDeletedName(MasterOnDisk(n).name)) continue;
      EXPECT_EQ(timesIndexed[n], 1)
          << "master record " << n << " " << TrimRight(MasterOnDisk(n).name);
    }
    EXPECT_EQ(indexedNames, expected);
    EXPECT_EQ(bbs.s().db.indexCount, entries);
  }
};

TEST_F(SameRunTest, AddThenDeleteThenLeave) {
  MakeUploads("UP", {"ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"});
  PushAdd("C:\\UP", 3);
  PushDeleteSecondAndLeave();
  EXPECT_FALSE(Run({}));
  ExpectEveryRecordIndexedOnce(
      {"ALPHA.ZIP", "CHARLIE.ZIP", "DELTA.ZIP", "ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"});
  EXPECT_EQ(bbs.s().db.masterCount, 6);
}

TEST_F(SameRunTest, TwoAddsThenDeleteThenLeave) {
  MakeUploads("UP", {"ECHO.ZIP", "FOXTROT.ZIP"});
  MakeUploads("UP2", {"GOLF.ZIP"});
  PushAdd("C:\\UP", 2);
  PushAdd("C:\\UP2", 1);
  PushDeleteSecondAndLeave();
  EXPECT_FALSE(Run({}));
  ExpectEveryRecordIndexedOnce(
      {"ALPHA.ZIP", "CHARLIE.ZIP", "DELTA.ZIP", "ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"});
}

TEST_F(SameRunTest, ImportThenDeleteThenLeave) {
  // A listing beside the area's files: its pass appends them, the directory
  // pass then knows them all.
  bbs.MakeDir("FILES/GAMES");
  std::string listing = std::string(10, '\n');
  for (const char* name : {"ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"}) {
    listing += PadRight(name, 13) + About(name) + "\r\n";
    bbs.WriteFile(std::string("FILES/GAMES/") + name, "x");
  }
  for (const char* name : {"ALPHA.ZIP", "BRAVO.ZIP", "CHARLIE.ZIP", "DELTA.ZIP"})
    bbs.WriteFile(std::string("FILES/GAMES/") + name, "x");
  bbs.WriteFile("FILES/GAMES/FILES.BBS", listing);
  Push({'i', ' '});
  PushDeleteSecondAndLeave();
  EXPECT_FALSE(Run({}));
  ExpectEveryRecordIndexedOnce(
      {"ALPHA.ZIP", "CHARLIE.ZIP", "DELTA.ZIP", "ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"});
}

TEST_F(SameRunTest, AddDeleteLeaveThenAddAgain) {
  MakeUploads("UP", {"ECHO.ZIP", "FOXTROT.ZIP", "GOLF.ZIP"});
  MakeUploads("UP2", {"HOTEL.ZIP", "INDIA.ZIP"});
  PushAdd("C:\\UP", 3);
  PushDeleteSecondAndLeave();
  EXPECT_FALSE(Run({}));
  bbs.StartCycle();
  PushAdd("C:\\UP2", 2);
  EXPECT_FALSE(Run({'q'}));
  ExpectEveryRecordIndexedOnce({"ALPHA.ZIP", "CHARLIE.ZIP", "DELTA.ZIP", "ECHO.ZIP", "FOXTROT.ZIP",
                                "GOLF.ZIP", "HOTEL.ZIP", "INDIA.ZIP"});
}

// The known-file test, the duplicate check and the search of later commands
// in the same run see the records appended before them.
TEST_F(SameRunTest, LaterCommandsOfTheRunSeeAppendedRecords) {
  MakeUploads("UP", {"ECHO.ZIP"});
  MakeUploads("UP2", {"ECHO2.ZIP"});
  PushAdd("C:\\UP", 1);
  // The same directory again: ECHO.ZIP is known now, nothing is reviewed.
  Push({'a', 'd', kCtrlEnd});
  Push(Keys("C:\\UP"));
  Push({kEnter});
  // ECHO2.ZIP meets ECHO.ZIP in the duplicate check; C adds it anyway.
  Push({'a', 'd', kCtrlEnd});
  Push(Keys("C:\\UP2"));
  Push({kEnter, kEnter, 'c', ' '});
  Push({'s', 'n'});
  Push(Keys("echo2"));
  Push({kEnter});
  EXPECT_TRUE(Run({}));
  ASSERT_EQ(bbs.s().db.indexCount, 6);
  EXPECT_EQ(bbs.s().db.masterCount, 6);
  int matches = 0, reviews = 0;
  for (const scripted::Snapshot& w : Waits()) {
    if (RowText(w.page, 22, 3, 20) == "╡ Match:ECHO.ZIP    ") ++matches;
    if (RowText(w.page, 9, 25, 12) == "ECHO.ZIP    ") ++reviews;
  }
  EXPECT_EQ(matches, 1);
  EXPECT_EQ(reviews, 1);
  EXPECT_EQ(Trim(RowText(LastSeen(), 3, 51, 10)), "6");
  EXPECT_EQ(RowText(LastSeen(), 6, 9, 12), "ECHO2.ZIP   ");
}

// An index shorter than the master file (removed by hand): the new records
// go after every record in use instead of over the first ones.
TEST_F(SameRunTest, AnAppendNeverWritesOverARecordInUse) {
  bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes().substr(0, 2 * kIndexLength));
  bbs.StartCycle();
  ASSERT_EQ(bbs.s().db.indexCount, 2);
  ASSERT_EQ(bbs.s().db.masterCount, 4);
  const std::string before = MasterBytes();
  MakeUploads("UP", {"ECHO.ZIP"});
  PushAdd("C:\\UP", 1);
  EXPECT_FALSE(Run({'q'}));
  EXPECT_EQ(MasterBytes().substr(0, before.size()), before);
  IndexRecord added = IndexOnDisk(3);
  EXPECT_EQ(TrimRight(added.name), "ECHO.ZIP");
  EXPECT_EQ(added.masterRecord, 5);
  EXPECT_EQ(TrimRight(MasterOnDisk(5).name), "ECHO.ZIP");
  EXPECT_EQ(TrimRight(DescriptionOnDisk(5).substr(0, 45)), About("ECHO.ZIP"));
  EXPECT_EQ(bbs.s().db.masterCount, 5);
  EXPECT_EQ(bbs.s().db.indexCount, 3);
}

}  // namespace
