// The known-file table of the asked names against the records compared one
// by one: asked names, names it was not told of, renames, appends between
// passes and an index that can no longer be read.
#include "jobs/adding/known_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "jobs/adding/adding.h"
#include "jobs/small_database.h"

namespace {

using namespace jobs_test;

// The names of the records as a pass sees them (12 characters each).
using Records = std::vector<std::string>;

bool ListedNameInRecords(const Records& records, const std::string& name) {
  const std::string trimmed = TrimRight(name);
  if (trimmed.size() > 12) return false;
  for (const std::string& r : records)
    if (TrimRight(r) == trimmed) return true;
  return false;
}

bool DirectoryNameInRecords(const Records& records, const std::string& name) {
  const std::string name12 = PadRight(name, 12).substr(0, 12);
  if (name12 == PadRight("FILES.BBS", 12) || name12 == PadRight("FILES.BAK", 12)) return true;
  for (const std::string& r : records)
    if (r == name12) return true;
  return false;
}

std::vector<std::int32_t> RecordsSharingPrefix(const Records& records, const std::string& name) {
  std::vector<std::int32_t> found;
  for (std::size_t k = 0; k < records.size(); ++k)
    if (records[k].substr(0, 4) == PadRight(name, 12).substr(0, 4))
      found.push_back(static_cast<std::int32_t>(k + 1));
  return found;
}

void ExpectAnswersOfRecords(const IndexTable& table, const Records& records,
                            const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    EXPECT_EQ(IsKnownListedName(table, name), ListedNameInRecords(records, name)) << name;
    EXPECT_EQ(IsKnownDirectoryFile(table, name), DirectoryNameInRecords(records, name)) << name;
    EXPECT_EQ(RecordsWithPrefix(table, PadRight(name, 12)), RecordsSharingPrefix(records, name))
        << name;
  }
}

class AskedNamesTable : public SmallDatabase {
 protected:
  void SetUp() override {
    SmallDatabase::SetUp();
    // Names held by several records, many sharing a prefix.
    for (int i = 0; i < 84; ++i)
      entries_.push_back(
          {"F" + std::to_string(i % 3) + "X" + std::to_string(i % 7) + ".ZIP", "C:\\A\\"});
    entries_.push_back({"SHORT", "C:\\B\\"});
    MakeAfresh();
  }

  // The database and the records as they were made.
  void MakeAfresh() {
    CloseDatabase(db_);
    Make(entries_);
    records_.clear();
    for (const Entry& e : entries_) records_.push_back(PadRight(e.name, 12));
  }

  // Renames record k in the table, and in the index as a pass does it when
  // the pass writes it.
  void Rename(IndexTable& table, std::int32_t k, const std::string& name, bool written) {
    const std::string old = records_[static_cast<std::size_t>(k - 1)];
    records_[static_cast<std::size_t>(k - 1)] = PadRight(name, 12);
    RenameIndexName(table, k, old, PadRight(name, 12));
    if (!written) return;
    IndexRecord entry;
    ASSERT_FALSE(ReadIndex(db_, k, entry));
    entry.name = PadRight(name, 12);
    ASSERT_FALSE(WriteIndex(db_, k, entry));
  }

  // Records 4 (F0X3), 13 (F0X5), 10 (F0X2) and 85 (SHORT, held by no other)
  // renamed within their prefixes, some in the index too.
  void RenameSome(IndexTable& table) {
    Rename(table, 4, "F0X3.ARJ", true);
    Rename(table, 13, "F0X5B.ZIP", false);
    Rename(table, 10, "F0X2.ARJ", true);
    Rename(table, 85, "SHORTER", false);
  }

  std::vector<Entry> entries_;
  Records records_;
  // Asked: with and without trailing blanks, in small letters, held by no
  // record, and one name twice.
  const std::vector<std::string> asked_ = {"F0X1.ZIP", "F0X3.ZIP   ", "f1x2.zip", "F0X3.ARJ",
                                           "NEW.ZIP",  "SHORT",       "F0X1.ZIP"};
  // Not asked: in the index, only after a rename, nowhere, a prefix no asked
  // name has, an asked name with blanks in front.
  const std::vector<std::string> others_ = {
      "F2X5.ZIP",  "F0X5.ZIP",  "F0X5B.ZIP", "F0X2.ARJ",  "ABSENT.ZIP", "",        "FILES.BBS",
      "FILES.BAK", " F0X1.ZIP", "F1X6.ZIP",  "SHORT.ZIP", "F0X1.ZIP  ", "F1X1.ARJ"};
};

TEST_F(AskedNamesTable, AnswersAsTheRecordsDoForAskedNamesWithoutReadingEveryName) {
  IndexTable table;
  ASSERT_FALSE(LoadIndexTableFor(db_, table, asked_));
  ExpectAnswersOfRecords(table, records_, asked_);
  RenameSome(table);
  ExpectAnswersOfRecords(table, records_, asked_);
  EXPECT_FALSE(table.HasWholeTable());  // the asked names alone answered
  ExpectAnswersOfRecords(table, records_, others_);
  ExpectAnswersOfRecords(table, records_, asked_);
}

TEST_F(AskedNamesTable, ANameNotAskedBeforeOrAfterRenamesIsAnsweredAsTheRecordsDo) {
  for (bool otherFirst : {true, false}) {
    MakeAfresh();
    IndexTable table;
    ASSERT_FALSE(LoadIndexTableFor(db_, table, asked_));
    if (otherFirst) ExpectAnswersOfRecords(table, records_, others_);
    RenameSome(table);
    // A name-only rename, of a record holding the name.
    records_[1] = PadRight("F1X1.ARJ", 12);
    RenameIndexName(table, PadRight("F1X1.ZIP", 12), PadRight("F1X1.ARJ", 12));
    ExpectAnswersOfRecords(table, records_, others_);
    ExpectAnswersOfRecords(table, records_, asked_);
    // Every copy of a held name renamed: it is known no more.
    for (std::size_t k = 1; k <= records_.size(); ++k)
      if (records_[k - 1] == PadRight("F0X1.ZIP", 12))
        Rename(table, static_cast<std::int32_t>(k), "F0X1" + std::to_string(k) + ".ARJ", k % 2);
    EXPECT_FALSE(IsKnownListedName(table, "F0X1.ZIP"));
    ExpectAnswersOfRecords(table, records_, asked_);
    ExpectAnswersOfRecords(table, records_, others_);
  }
}

TEST_F(AskedNamesTable, RecordsAppendedBetweenPassesAreSeenByTheNextPass) {
  IndexTable table;
  ASSERT_FALSE(RefreshIndexTable(db_, table, false, asked_));
  ASSERT_TRUE(table.AskedOnly());
  RenameSome(table);
  for (const char* name : {"NEW.ZIP", "F2X5.ZIP", "ADDED.ZIP"}) {
    NewFileEntry file;
    file.name = PadRight(name, 12);
    MasterRecord master;
    IndexRecord index;
    DescriptionRecord description;
    ASSERT_FALSE(AppendNewRecord(db_, file, {1, "C:\\A\\"}, master, index, description));
  }
  // The pass that appended them still answers for the records it read.
  ExpectAnswersOfRecords(table, records_, asked_);
  for (const char* name : {"NEW.ZIP", "F2X5.ZIP", "ADDED.ZIP"})
    records_.push_back(PadRight(name, 12));
  ASSERT_FALSE(RefreshIndexTable(db_, table, true));
  EXPECT_EQ(table.Count(), static_cast<std::int32_t>(records_.size()));
  ExpectAnswersOfRecords(table, records_, asked_);
  ExpectAnswersOfRecords(table, records_, others_);
  ExpectAnswersOfRecords(table, records_, {"ADDED.ZIP"});
}

// Random renames (written to the index or not) and appends between queries
// of asked and other names, each answer against the records.
TEST_F(AskedNamesTable, RandomRenamesAndAppendsLeaveTheAnswersOfTheRecords) {
  std::mt19937 random(20261224);
  auto pick = [&random](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
  };
  std::vector<std::string> names = asked_;
  names.insert(names.end(), others_.begin(), others_.end());
  IndexTable table;
  ASSERT_FALSE(LoadIndexTableFor(db_, table, asked_));
  for (int step = 0; step < 600; ++step) {
    const std::size_t k = 1 + pick(records_.size());
    // Records appended at steps 200 and 400, seen by the next pass.
    switch (step % 200 == 199 ? 3 : pick(3)) {
      case 0:
      case 1:
        // The asked names alone at first, then any.
        ExpectAnswersOfRecords(
            table, records_,
            {step < 150 ? asked_[pick(asked_.size())] : names[pick(names.size())]});
        break;
      case 2: {
        // A new name within the record's prefix, now and then one asked.
        std::string name = records_[k - 1].substr(0, 4) + std::to_string(pick(40)) + ".ZIP";
        std::vector<std::string> samePrefix;
        for (const std::string& n : names)
          if (PadRight(n, 12).substr(0, 4) == records_[k - 1].substr(0, 4)) samePrefix.push_back(n);
        if (!samePrefix.empty() && pick(2) == 0)
          name = TrimRight(samePrefix[pick(samePrefix.size())]);
        names.push_back(name);
        Rename(table, static_cast<std::int32_t>(k), name, pick(2) == 0);
        break;
      }
      default: {
        NewFileEntry file;
        file.name = PadRight(names[pick(names.size())], 12);
        MasterRecord master;
        IndexRecord index;
        DescriptionRecord description;
        ASSERT_FALSE(AppendNewRecord(db_, file, {1, "C:\\A\\"}, master, index, description));
        records_.push_back(file.name);
        ASSERT_FALSE(RefreshIndexTable(db_, table, true));
      }
    }
    if (step == 149) {
      EXPECT_FALSE(table.HasWholeTable());  // the asked names alone answered so far
    }
  }
  ExpectAnswersOfRecords(table, records_, names);
}

TEST_F(AskedNamesTable, AnIndexThatCannotBeReadAgainIsReportedAndAddsNothing) {
  IndexTable table;
  ASSERT_FALSE(LoadIndexTableFor(db_, table, asked_));
  db_.indexFile.Close();                              // reads now fail
  EXPECT_FALSE(IsKnownListedName(table, "NEW.ZIP"));  // asked: no read needed
  EXPECT_TRUE(IsKnownListedName(table, "ABSENT.ZIP"));
  EXPECT_TRUE(IsKnownDirectoryFile(table, "ABSENT.ZIP"));
  EXPECT_EQ(IndexTableError(table).fileName, "CORVDATA.IDX");
  std::vector<std::int32_t> positions;
  EXPECT_EQ(FindPossibleDuplicates(db_, table, PadRight("ABSENT.ZIP", 12), positions).fileName,
            "CORVDATA.IDX");
}

TEST_F(AskedNamesTable, ADirectoryScanNamesEveryEntryItWillGoThrough) {
  fs::create_directories(root_ + "/IN");
  for (const char* name : {"ONE.ZIP", "TWO.ARJ", "FILES.BBS"})
    Write(std::string("IN/") + name, "x");
  DirectoryScan scan(dos_, "C:\\IN\\");
  ASSERT_EQ(scan.Start(), 0);
  std::vector<std::string> names = scan.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{PadRight("FILES.BBS", 12), PadRight("ONE.ZIP", 12),
                                             PadRight("TWO.ARJ", 12)}));
  Write("IN/FILES.BBS", "Header\r\nabc.zip  A file\r\n+ more\r\nDEF.ARJ       Another\r\n");
  ListingReader reader;
  ASSERT_EQ(reader.Open(dos_, "C:\\IN\\FILES.BBS"), 0);
  EXPECT_EQ(ListedNames(reader),
            (std::vector<std::string>{"abc.zip", "ABC.ZIP", "DEF.ARJ", "DEF.ARJ"}));
}

}  // namespace
