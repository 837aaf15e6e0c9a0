// The integrity check on small databases damaged the ways a crash or a
// faulty run damages them, and the removal of second copies.
#include "jobs/maintenance/integrity_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "jobs/maintenance/ordering.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace {

// Builds small databases byte by byte, damages them and compares the findings of the integrity
// check as whole lists of short texts. A test writes records and entries, puts files into the area
// directories and calls Check, which reads an image of the database, examines the records and then
// the files, and keeps the findings in the fixture. RemoveCopies works from those kept findings,
// so a Check has to come before it. The compaction test replays the writes of a compaction one by
// one and examines the database as it stands after each.
constexpr const char* kMasterPath = "CORV/CORVDATA.BBS";
constexpr const char* kDescriptionPath = "CORV/DESCFILE.BBS";
constexpr const char* kIndexPath = "CORV/CORVDATA.IDX";
// A DOS path, as the check itself takes it; the three above are relative paths for the helpers of
// TestBbs.
constexpr const char* kAreaFile = "C:\\BBS\\FILECFG.PRO";

struct Rec {
  char availability;
  std::string path, name;
  bool deleted = false;
  int seed = 0;  // the size and reserved bytes; 0: from the record number
};

struct Entry {
  // Area numbers count from 1 in the order of the area file; 0 is used for a file whose path
  // belongs to no area.
  std::int16_t area;
  std::string name;  // "" for a deleted entry
  // The number of the master record, counted from 1, so 0 is as far outside as a number past the
  // end.
  std::int32_t record;
};

std::string MasterBytes(const Rec& r, int seed) {
  MasterRecord m;
  m.availability = r.availability;
  m.path = PadRight(r.path, 64);
  // A deleted record loses its name but keeps its path, size and reserved bytes.
  m.name = r.deleted ? DeletedName() : PadRight(r.name, 12);
  m.size = 1000 + seed;
  // The reserved bytes run upwards from 31 times the seed, cut to a byte: seed 2 gives 62, 63, 64
  // and so on. Records of different seeds thus differ beyond their names, and equal seeds make
  // equal bytes.
  for (std::size_t i = 0; i < m.reserved.size(); ++i)
    m.reserved[i] = static_cast<std::uint8_t>(seed * 31 + i);
  std::string bytes(kMasterLength, '\0');
  EncodeMaster(m, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

std::string DescriptionBytes(int seed) {
  std::string bytes(kDescriptionLength, ' ');
  // The new text is 15 characters, the number and four blanks, which makes 20 for a number of one
  // digit. A longer number would make the block longer than kDescriptionLength and shift the
  // descriptions behind it.
  bytes.replace(0, 20, "Description of " + std::to_string(seed) + "    ");
  return bytes;
}

std::string IndexBytes(const Entry& e) {
  IndexRecord r;
  r.area = e.area;
  r.name = e.name.empty() ? DeletedName() : PadRight(e.name, 12);
  r.masterRecord = e.record;
  std::string bytes(kIndexLength, '\0');
  EncodeIndex(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// One finding in a few words, so that a test compares whole reports.
std::string Brief(const Finding& f) {
  // Each case prints the fields that tell its finding apart. A kind without a case would come out
  // as an empty text and so show up in a comparison.
  switch (f.kind) {
    case FindingKind::partialRecord:
      return "partial " + f.fileName + " " + std::to_string(f.length);
    case FindingKind::entryPastEnd:
      return "past end: entry " + std::to_string(f.entry) + " -> " + std::to_string(f.record);
    case FindingKind::entryAtDeleted:
      return "at deleted: entry " + std::to_string(f.entry) + " " + f.name + " -> " +
             std::to_string(f.record);
    case FindingKind::entryNameDiffers:
      return "differs: entry " + std::to_string(f.entry) + " '" + f.name + "' record " +
             std::to_string(f.record) + " '" + f.recordName + "'";
    case FindingKind::recordTwice:
      // The first number is the copy that can go, the second the record that stays.
      return "twice: " + std::to_string(f.record) + " copy of " + std::to_string(f.keptRecord);
    case FindingKind::recordNotIndexed:
      return "not indexed: " + std::to_string(f.record) + " " + f.name;
    case FindingKind::fileMissing:
      return "missing: " + std::to_string(f.record) + " " + f.path + f.name;
    case FindingKind::sizeDiffers:
      return "size: " + std::to_string(f.record) + " " + f.path + f.name + " " +
             std::to_string(f.recordSize) + " -> " + std::to_string(f.fileSize);
    case FindingKind::filesNotInDatabase:
      return "not in database: area " + std::to_string(f.area) + " " + f.areaDescription + " " +
             std::to_string(f.count) + " in " + f.path;
    case FindingKind::temporariesLeft:
      return "temporaries: " + std::to_string(f.count) + " in " + f.path;
    case FindingKind::nameInSeveralAreas: {
      std::string text = "several areas: " + f.name;
      for (std::int16_t area : f.areas) text += " " + std::to_string(area);
      return text;
    }
    case FindingKind::blockNotOwn:
      return "block not own: " + std::to_string(f.record) + " " + f.name;
    case FindingKind::longNameBroken:
      return "long name broken: " + std::to_string(f.record) + " " + f.name;
  }
  return "";
}

class IntegrityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    // The order here gives the area numbers: Utilities is 1 and Games is 2.
    bbs.WriteAreas({{"Utilities", "C:\\LISTS\\UTIL", "C:\\FILES\\UTIL\\", '0'},
                    {"Games", "C:\\LISTS\\GAMES", "C:\\FILES\\GAMES\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    bbs.MakeDir("FILES/GAMES");
  }

  // The three data files from records (descriptions seeded by number) and entries.
  void Write(const std::vector<Rec>& records, const std::vector<Entry>& entries) {
    std::string master, descriptions, index;
    for (std::size_t n = 0; n < records.size(); ++n) {
      // The seed of a record can be set, but its description follows its number. Two records with
      // the same seed therefore have equal master bytes and different descriptions.
      int seed = records[n].seed ? records[n].seed : static_cast<int>(n + 1);
      master += MasterBytes(records[n], seed);
      descriptions += DescriptionBytes(static_cast<int>(n + 1));
    }
    for (const Entry& e : entries) index += IndexBytes(e);
    bbs.WriteFile(kMasterPath, master);
    bbs.WriteFile(kDescriptionPath, descriptions);
    bbs.WriteFile(kIndexPath, index);
  }

  // Each record's file in its directory.
  void PutFiles(const std::vector<std::string>& relativePaths) {
    // The files hold four bytes while the records say 1000 and more. The tests expect no finding
    // about sizes from that.
    for (const std::string& p : relativePaths) bbs.WriteFile(p, "file");
  }

  std::vector<std::string> Check() {
    DatabaseImage image;
    FileError e = ReadDatabaseImage(bbs.s().dos, kAreaFile, image);
    EXPECT_FALSE(e) << e.fileName << " " << e.number;
    // The findings of an earlier call are replaced, and those on records come before those on
    // files. The expected lists depend on this order.
    findings = ExamineRecords(image);
    std::vector<Finding> files = ExamineFiles(bbs.s().dos, image);
    findings.insert(findings.end(), files.begin(), files.end());
    std::vector<std::string> brief;
    for (const Finding& f : findings) brief.push_back(Brief(f));
    return brief;
  }

  // The removal of the second copies among the findings, on the database opened afresh.
  RemovalOutcome RemoveCopies() {
    // Opening anew makes the removal work on the bytes now on disk, which a test may have changed
    // since the check.
    Database db;
    MasterRecord last;
    EXPECT_FALSE(OpenMasterFiles(db, bbs.s().dos, last));
    RemovalOutcome outcome = RemoveSecondCopies(db, findings);
    // The database is closed before the test reads the files back.
    CloseDatabase(db);
    return outcome;
  }

  TestBbs bbs;
  std::vector<Finding> findings;
};

const Rec kA{'+', "C:\\FILES\\UTIL\\", "A.ZIP"};
const Rec kB{'+', "C:\\FILES\\UTIL\\", "B.ZIP"};
const Rec kC{'+', "C:\\FILES\\GAMES\\", "C.ZIP"};
const Rec kD{'+', "C:\\FILES\\GAMES\\", "D.ZIP"};

TEST_F(IntegrityTest, SoundDatabaseWithDeletedRecordsHasNoFinding) {
  Rec deleted = kB;
  deleted.deleted = true;
  // A deleted entry that points at a deleted record is sound, so entry 2 gives no finding.
  Write({kA, deleted, kC}, {{1, "A.ZIP", 1}, {1, "", 2}, {2, "C.ZIP", 3}});
  // The listing file FILES.BBS has no record, and it is not reported as unknown to the database.
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/GAMES/C.ZIP", "FILES/GAMES/FILES.BBS"});
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(IntegrityTest, EmptyDatabaseWithoutDataFilesHasNoFinding) {
  // Missing data files are read as an empty database and not as an error.
  EXPECT_EQ(Check(), std::vector<std::string>{});
  EXPECT_FALSE(bbs.Exists(kMasterPath)) << "the check created a data file";
}

TEST_F(IntegrityTest, DamagedIndexAndLengths) {
  Rec deleted = kC;
  deleted.deleted = true;
  // Entries 1 and 7 are sound. Record 2 is reached just by the deleted entry 6, which is reported
  // as a name that differs; the record does not count as not indexed on top of that.
  Write({kA, kB, deleted, kD}, {{1, "A.ZIP", 1},
                                {1, "B.ZIP", 0},
                                {1, "B.ZIP", 99},
                                {2, "C.ZIP", 3},
                                {2, "E.ZIP", 4},
                                {1, "", 2},
                                {2, "D.ZIP", 4}});
  // Four records of 134 bytes and two bytes more make the 538 reported below.
  bbs.WriteFile(kMasterPath, bbs.ReadFile(kMasterPath) + "xx");
  // 17 bytes are one short of an index record: 7 x 18 + 17 gives 143.
  bbs.WriteFile(kIndexPath, bbs.ReadFile(kIndexPath) + std::string(17, '\0'));
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/UTIL/B.ZIP", "FILES/GAMES/D.ZIP"});
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "partial CORVDATA.BBS 538",
                         "partial CORVDATA.IDX 143",
                         "past end: entry 2 -> 0",
                         "past end: entry 3 -> 99",
                         "at deleted: entry 4 C.ZIP -> 3",
                         "differs: entry 5 'E.ZIP' record 4 'D.ZIP'",
                         "differs: entry 6 '' record 2 'B.ZIP'",
                     }));
}

// The same-run loss: records appended after the index was last written.
TEST_F(IntegrityTest, RecordsThatNoEntryPointsAt) {
  Write({kA, kB, kC, kD}, {{1, "A.ZIP", 1}, {2, "C.ZIP", 3}});
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/UTIL/B.ZIP", "FILES/GAMES/C.ZIP", "FILES/GAMES/D.ZIP"});
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "not indexed: 2 B.ZIP",
                         "not indexed: 4 D.ZIP",
                         // Not known to the index, so an import would add them again.
                         "not in database: area 1 Utilities 1 in C:\\FILES\\UTIL\\",
                         "not in database: area 2 Games 1 in C:\\FILES\\GAMES\\",
                     }));
  // A record without an entry is a problem, while files not yet in the database are just worth
  // telling.
  EXPECT_TRUE(IsProblem(findings[0]));
  EXPECT_FALSE(IsProblem(findings[2]));
}

TEST_F(IntegrityTest, OnLineFilesMissingFromTheirPath) {
  // Neither this file nor that of the CD-ROM record is put on disk, and neither is reported: a
  // missing file counts for records marked on-line.
  Rec offLine{'-', "C:\\FILES\\UTIL\\", "OFF.ZIP"};
  Rec cdRom{'@', "D:\\CD\\", "CD.ZIP"};
  // The directory itself does not exist; that is reported as a missing file, not as an error of
  // the check.
  Rec nowhere{'+', "C:\\NOWHERE\\", "N.ZIP"};
  Rec lowerCase{'+', "C:\\FILES\\GAMES\\", "LOW.ZIP"};
  Write({kA, offLine, cdRom, nowhere, kB, lowerCase}, {{1, "A.ZIP", 1},
                                                       {1, "OFF.ZIP", 2},
                                                       {0, "CD.ZIP", 3},
                                                       {0, "N.ZIP", 4},
                                                       {1, "B.ZIP", 5},
                                                       {2, "LOW.ZIP", 6}});
  // B.ZIP is missing; the host spells LOW.ZIP in lower case, which the DOS view upper-cases.
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/GAMES/low.zip"});
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "missing: 4 C:\\NOWHERE\\N.ZIP",
                         "missing: 5 C:\\FILES\\UTIL\\B.ZIP",
                     }));
}

TEST_F(IntegrityTest, CountsPerAreaOnlyTheFilesAnImportWouldAdd) {
  Write({kA}, {{1, "A.ZIP", 1}});
  // Two of these six count. A.ZIP is known, the two FILES names belong to the listing, and the
  // long name does not fit a DOS name. The subdirectory made below is not counted either.
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/UTIL/NEW1.ZIP", "FILES/UTIL/NEW2.ARJ",
            "FILES/UTIL/FILES.BBS", "FILES/UTIL/FILES.BAK", "FILES/UTIL/A long name.zip"});
  bbs.MakeDir("FILES/UTIL/SUBDIR");
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "not in database: area 1 Utilities 2 in C:\\FILES\\UTIL\\",
                     }));
}

// Master and description files as compaction leaves them when it is killed
// after its first writes: the writes in the order the sort makes them
// (each hole's master record, then its description; then the old places
// marked deleted in one block per file).
struct CompactionCut {
  // Both files as they stand at the same moment, so that a cut can be put on disk as a pair.
  std::string master, descriptions;
};

std::vector<CompactionCut> CompactionCuts(const std::string& master,
                                          const std::string& descriptions) {
  const auto count = static_cast<std::int32_t>(master.size() / kMasterLength);
  std::string compacted = master;
  // This changes compacted in place and returns the moves as pairs of hole and source, counted
  // from 1. In compacted the sources are already marked deleted, so it serves as the final state.
  std::vector<Exchange> exchanges = CompactMasterRecords(compacted, count);
  // The first cut is the database before any write.
  std::vector<CompactionCut> cuts{{master, descriptions}};
  CompactionCut now{master, descriptions};
  std::string finalDescriptions = descriptions;
  for (const Exchange& e : exchanges) {
    std::string hole =
        finalDescriptions.substr((e.hole - 1) * kDescriptionLength, kDescriptionLength);
    std::string source =
        finalDescriptions.substr((e.source - 1) * kDescriptionLength, kDescriptionLength);
    // The exchange changes both blocks in memory. finalDescriptions takes both back, so that a
    // later exchange starts from them, while the simulated file below gets just the block of the
    // hole.
    ExchangeDescriptions(hole, source);
    finalDescriptions.replace((e.hole - 1) * kDescriptionLength, kDescriptionLength, hole);
    finalDescriptions.replace((e.source - 1) * kDescriptionLength, kDescriptionLength, source);
    // Record numbers count from 1, so record 2 starts at byte 134.
    now.master.replace((e.hole - 1) * kMasterLength, kMasterLength,
                       compacted.substr((e.hole - 1) * kMasterLength, kMasterLength));
    cuts.push_back(now);  // killed between the master and the description of a hole
    now.descriptions.replace((e.hole - 1) * kDescriptionLength, kDescriptionLength, hole);
    cuts.push_back(now);
  }
  now.master = compacted;  // the old places marked deleted
  cuts.push_back(now);
  return cuts;
}

// Records in use as (master, description) pairs, each as often as it is in use.
std::multiset<std::string> RecordsInUse(const std::string& master,
                                        const std::string& descriptions) {
  std::multiset<std::string> inUse;
  for (std::size_t n = 0; n < master.size() / kMasterLength; ++n) {
    std::string m = master.substr(n * kMasterLength, kMasterLength);
    // The name follows one byte of availability and 64 of path, hence offset 65.
    if (IsDeletedName(m.substr(65, 12))) continue;
    // The record number is not part of the pair, so a record that has moved with its description
    // counts as the same one. A copy with a different description counts as another.
    inUse.insert(m + descriptions.substr(n * kDescriptionLength, kDescriptionLength));
  }
  return inUse;
}

TEST_F(IntegrityTest, CompactionKilledAtEveryWriteLeavesCopiesThatRemovalTakesAway) {
  Rec gone1 = kB, gone2 = kC;
  gone1.deleted = gone2.deleted = true;
  Rec e{'+', "C:\\FILES\\GAMES\\", "E.ZIP"}, f{'+', "C:\\FILES\\GAMES\\", "F.ZIP"};
  // The index as the editor leaves it after deleting records 2 and 3.
  Write(
      {kA, gone1, gone2, kD, e, f},
      {{1, "A.ZIP", 1}, {1, "", 2}, {2, "", 3}, {2, "D.ZIP", 4}, {2, "E.ZIP", 5}, {2, "F.ZIP", 6}});
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/GAMES/D.ZIP", "FILES/GAMES/E.ZIP", "FILES/GAMES/F.ZIP"});
  const std::string index = bbs.ReadFile(kIndexPath);
  const auto original = RecordsInUse(bbs.ReadFile(kMasterPath), bbs.ReadFile(kDescriptionPath));
  // The set drops repeats, so the size of 4 shows that A, D, E and F each have their own pair.
  const std::set<std::string> distinct(original.begin(), original.end());
  ASSERT_EQ(distinct.size(), 4u);

  const auto cuts = CompactionCuts(bbs.ReadFile(kMasterPath), bbs.ReadFile(kDescriptionPath));
  ASSERT_EQ(cuts.size(), 6u);  // before, two exchanges of two writes each, the old places
  // What the check finds at each cut: the hole written over holds a copy of
  // the record from the end, which the old index still shows in its old place.
  const std::vector<std::vector<std::string>> expected = {
      {},
      {"differs: entry 2 '' record 2 'F.ZIP'", "twice: 2 copy of 6"},
      {"differs: entry 2 '' record 2 'F.ZIP'", "twice: 2 copy of 6"},
      {"differs: entry 2 '' record 2 'F.ZIP'", "differs: entry 3 '' record 3 'E.ZIP'",
       "twice: 2 copy of 6", "twice: 3 copy of 5"},
      {"differs: entry 2 '' record 2 'F.ZIP'", "differs: entry 3 '' record 3 'E.ZIP'",
       "twice: 2 copy of 6", "twice: 3 copy of 5"},
      {"differs: entry 2 '' record 2 'F.ZIP'", "differs: entry 3 '' record 3 'E.ZIP'",
       "at deleted: entry 5 E.ZIP -> 5", "at deleted: entry 6 F.ZIP -> 6"},
  };
  for (std::size_t c = 0; c < cuts.size(); ++c) {
    SCOPED_TRACE("cut " + std::to_string(c));
    // All three files are written anew for each cut, since the removal in the pass before has
    // changed the master file.
    bbs.WriteFile(kMasterPath, cuts[c].master);
    bbs.WriteFile(kDescriptionPath, cuts[c].descriptions);
    bbs.WriteFile(kIndexPath, index);
    EXPECT_EQ(Check(), expected[c]);

    RemovalOutcome removal = RemoveCopies();
    ASSERT_FALSE(removal.error);
    // Every record in use before is in use exactly once, with its description.
    const auto after = RecordsInUse(bbs.ReadFile(kMasterPath), bbs.ReadFile(kDescriptionPath));
    // At cut 1 record 2 holds F.ZIP with a description that is not its own. The comparison holds
    // because the removal takes record 2 and leaves record 6, the one the index points at.
    EXPECT_EQ(std::multiset<std::string>(distinct.begin(), distinct.end()), after);
    // The removal leaves the descriptions and the index as they were, stale entries included.
    EXPECT_EQ(bbs.ReadFile(kDescriptionPath), cuts[c].descriptions);
    EXPECT_EQ(bbs.ReadFile(kIndexPath), index);
  }
}

TEST_F(IntegrityTest, RemovalWritesOnlyTheNameOfEachCopy) {
  Rec a = kA, b = kB;
  // Equal seeds make records 1 and 3 the same byte for byte, and likewise 2 and 4.
  a.seed = 1;
  b.seed = 2;
  Write({a, b, a, b}, {{1, "A.ZIP", 1}, {1, "B.ZIP", 4}});
  PutFiles({"FILES/UTIL/A.ZIP", "FILES/UTIL/B.ZIP"});
  // The record that an entry points at stays, not the one with the lower number: 1 is kept over 3,
  // but 4 over 2.
  EXPECT_EQ(Check(), (std::vector<std::string>{"twice: 3 copy of 1", "twice: 2 copy of 4"}));
  const std::string before = bbs.ReadFile(kMasterPath);
  // Record 2 changes after the check: it is no copy any more and stays.
  std::string changed = before;
  // Byte 77 is the first after the name (65 + 12), so record 2 keeps its name and path and differs
  // in one bit.
  changed[(2 - 1) * kMasterLength + 77] ^= 1;
  bbs.WriteFile(kMasterPath, changed);

  // The findings still call record 2 a copy, so the removal has to compare the bytes again before
  // it writes.
  RemovalOutcome removal = RemoveCopies();
  ASSERT_FALSE(removal.error);
  EXPECT_EQ(removal.removed, std::vector<std::int32_t>{3});
  std::string expected = changed;
  // The twelve bytes of the name of record 3, from 2 x 134 + 65 = 333 on, are all that may differ.
  expected.replace((3 - 1) * kMasterLength + 65, 12, DeletedName());
  EXPECT_EQ(bbs.ReadFile(kMasterPath), expected);
}

}  // namespace
