// The adding jobs on a small database: the decision points of the directory
// and listing sources, the duplicate check, the append and the batch import.
#include "jobs/adding/adding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "jobs/small_database.h"
#include "support/archive_fixture.h"

namespace {

using namespace jobs_test;

class AddingJob : public SmallDatabase {
 protected:
  void SetUp() override {
    SmallDatabase::SetUp();
    Make({{"KNOWN.ZIP", "C:\\A\\"}, {"OTHER.ARJ", "C:\\A\\"}});
    // The table is filled from the index, so it has to be loaded after Make; loaded earlier, it
    // would lack KNOWN.ZIP and the scans would take that file for new.
    ASSERT_FALSE(LoadIndexTable(db_, table_));
    fs::create_directories(root_ + "/IN");
  }
  std::vector<std::string> NamesOfScan(const std::unordered_set<std::string>& accepted,
                                       RecordedProgress& progress) {
    DirectoryScan scan(dos_, "C:\\IN\\");
    // This is EXPECT_EQ because gtest's fatal assertions cannot be used in a function that returns
    // a value.
    EXPECT_EQ(scan.Start(), 0);
    std::vector<std::string> names;
    while (auto found = scan.Next(table_, accepted, progress))
      names.push_back(TrimRight(found->name));
    return names;
  }
  IndexTable table_;
};

TEST_F(AddingJob, DirectoryScanStopsAtEachFileNeitherKnownNorAccepted) {
  for (const char* name : {"KNOWN.ZIP", "NEW1.ZIP", "NEW2.ZIP", "FILES.BBS"})
    Write(std::string("IN/") + name, "x");
  RecordedProgress progress;
  // Of the four entries KNOWN.ZIP is in the table, NEW2.ZIP is accepted and FILES.BBS is passed
  // over as well, which leaves NEW1.ZIP.
  std::vector<std::string> names = NamesOfScan({PadRight("NEW2.ZIP", 12)}, progress);
  EXPECT_EQ(names, std::vector<std::string>{"NEW1.ZIP"});
  EXPECT_EQ(progress.steps, 4);  // every entry examined is a step

  // Start tells two failures apart: 2 for a directory that does not exist, 18 for one without
  // entries.
  EXPECT_EQ(DirectoryScan(dos_, "C:\\NOWHERE\\").Start(), 2);
  fs::create_directories(root_ + "/EMPTY");
  EXPECT_EQ(DirectoryScan(dos_, "C:\\EMPTY\\").Start(), 18);
}

TEST_F(AddingJob, ListingScanFindsNewFilesInEveryLayoutAndCountsNamesThatAreNoDosNames) {
  std::string text;
  for (int h = 1; h <= kListingHeaderLines; ++h) text += "; header\r\n";
  // The name may be followed by padding, a single blank or a tab. Lines without a name of their
  // own belong to the file above, so "not shown" is dropped together with KNOWN.ZIP.
  text +=
      "NEW.ZIP      Own layout\r\n"
      "+continued\r\n"
      "more of it\r\n"
      "A.ZIP Five-char archiver\r\n"
      "TAB.ZIP\tAfter a tab\r\n"
      "KNOWN.ZIP    Already in the index\r\n"
      "not shown\r\n"
      "TOOLONGNAME.ZIP Not a DOS name\r\n";
  Write("IN/FILES.BBS", text);
  ListingReader reader;
  ASSERT_EQ(reader.Open(dos_, "C:\\IN\\FILES.BBS"), 0);
  RecordedProgress progress;
  const ListingScan scan = FindNewListedFiles(table_, reader, progress);
  EXPECT_EQ(scan.passedOver, 1);
  EXPECT_EQ(scan.passedOverNames, std::vector<std::string>{"TOOLONGNAME.ZIP"});
  ASSERT_EQ(scan.slots.size(), 3u);
  // The five are three new files, the known one and the one passed over. Header and continuation
  // lines do not count.
  EXPECT_EQ(progress.steps, 5);  // one step per file line
  struct Expected {
    std::string name, line1, line2;
  };
  const Expected expected[] = {{"NEW.ZIP", "Own layout", "+continued"},
                               {"A.ZIP", "Five-char archiver", ""},
                               {"TAB.ZIP", "After a tab", ""}};
  // The scan has already read through the first reader, so the descriptions are fetched with a
  // second one opened on the same listing, guided by the slots found.
  ListingReader second;
  ASSERT_EQ(second.Open(dos_, "C:\\IN\\FILES.BBS"), 0);
  ListedSlots slots(second, scan.slots);
  for (std::size_t i = 0; i < 3; ++i) {
    std::string description;
    ListedLine listed;
    ASSERT_TRUE(slots.Next(listed, description));
    EXPECT_EQ(listed.name, expected[i].name);
    // A description is one string of 45-character lines, so line n starts at (n - 1) * 45: 0, 45
    // and 90 here.
    EXPECT_EQ(TrimRight(description.substr(0, 45)), expected[i].line1);
    EXPECT_EQ(TrimRight(description.substr(45, 45)), expected[i].line2);
    // "+" put in front of the own layout's continuation line without one.
    if (i == 0) {
      EXPECT_EQ(TrimRight(description.substr(90, 45)), "+more of it");
    }
  }
  ListedLine listed;
  std::string description;
  EXPECT_FALSE(slots.Next(listed, description));
}

TEST_F(AddingJob, AppendGoesAfterEveryRecordInUseAndBothCountsFollow) {
  db_.masterCount = 3;  // a record past the index, as an earlier append may leave
  NewFileEntry file;
  file.name = PadRight("ADDED.ZIP", 12);
  file.size = 77;
  file.availability = '-';
  MasterRecord master;
  IndexRecord index;
  DescriptionRecord description;
  // The index holds 2 entries but the master count is 3, so the new file gets index entry 3 and
  // master record 4. Taking record 3 from the index count would overwrite the one already there.
  ASSERT_FALSE(AppendNewRecord(db_, file, {2, "C:\\B\\"}, master, index, description));
  EXPECT_EQ(db_.indexCount, 3);
  EXPECT_EQ(db_.masterCount, 4);
  // The parts are area, name and master record.
  EXPECT_EQ(IndexItems().back(), "2:ADDED.ZIP:4");
  MasterRecord written;
  ASSERT_FALSE(ReadMaster(db_, 4, written));
  EXPECT_EQ(TrimRight(written.path), "C:\\B\\");
  EXPECT_EQ(written.availability, '-');
  EXPECT_EQ(written.size, 77);
}

TEST_F(AddingJob, ReplacingGivesTheOldRecordTheNewNameAndNamesTheOldFile) {
  IndexRecord entry;
  ASSERT_FALSE(ReadIndex(db_, 1, entry));
  NewFileEntry file;
  file.name = PadRight("KNOWN2.ZIP", 12);
  file.size = 5;
  std::string oldFile;
  // The first index entry keeps its area 0 and master record 1; just the name changes. The table
  // is updated in the same call, so a scan that follows already knows KNOWN2.ZIP.
  ASSERT_FALSE(ReplaceWithNewFile(db_, table_, 1, entry, file, oldFile));
  EXPECT_EQ(oldFile, "C:\\A\\KNOWN.ZIP");
  EXPECT_EQ(IndexItems().front(), "0:KNOWN2.ZIP:1");
  EXPECT_TRUE(IsKnownListedName(table_, "KNOWN2.ZIP"));
  DescriptionRecord d;
  ASSERT_FALSE(ReadDescription(db_, 1, d));
  EXPECT_EQ(TrimRight(d.Line(1)), "File 1");  // a blank new description keeps the old one
}

TEST_F(AddingJob, ReplacingADamagedEntryFarPastTheEndWritesOnlyTheEntry) {
  IndexRecord entry;
  ASSERT_FALSE(ReadIndex(db_, 2, entry));
  entry.masterRecord = 0x20202020;  // a damaged entry
  ASSERT_FALSE(WriteIndex(db_, 2, entry));
  // The size is taken before the call, since a write to so high a record number would stretch the
  // file enormously.
  const auto masterSize = fs::file_size(root_ + "/CORV/CORVDATA.BBS");
  NewFileEntry file;
  file.name = PadRight("OTHER2.ARJ", 12);
  // The description is not blank, unlike in the test above. A blank one is never stored, so it
  // could not show that the damaged record number holds the write back.
  file.description.replace(0, 3, "new");
  std::string oldFile;
  ASSERT_FALSE(ReplaceWithNewFile(db_, table_, 2, entry, file, oldFile));
  EXPECT_EQ(fs::file_size(root_ + "/CORV/CORVDATA.BBS"), masterSize);
  // 538976288 is 0x20202020 in decimal: the damaged number stays as it was and only the name is
  // new.
  EXPECT_EQ(IndexItems()[1], "0:OTHER2.ARJ:538976288");
  // The old path would come from the master record, and there is none to read.
  EXPECT_TRUE(oldFile.empty());
}

TEST_F(AddingJob, ImportAddsEveryNewFileWithItsDescriptionAndTheDuplicatePolicy) {
  Write("IN/KNOWN.ZIP", "x");
  Write("IN/KNOW.LZH", "x");  // shares "KNOW" with KNOWN.ZIP
  Write("IN/FRESH.ZIP", archive_fixture::MakeZip({{"FILE_ID.DIZ", "Fresh file\r\n"}}));
  // Both runs work on the same database and table, so their order matters. The first adds
  // FRESH.ZIP and skips KNOW.LZH, the second adds KNOW.LZH, and the index grows from 2 to 3 to 4.
  for (DuplicatePolicy policy : {DuplicatePolicy::skipNew, DuplicatePolicy::keepBoth}) {
    ImportPolicy import;
    import.duplicates = policy;
    import.knownInAnyArea = true;  // an upload directory: KNOWN.ZIP of area 0 is known
    const ImportOutcome outcome =
        ImportDirectory(db_, dos_, table_, "C:\\IN\\", '+', {1, "C:\\IN\\"}, import, NoProgress());
    ASSERT_FALSE(outcome.error);
    if (policy == DuplicatePolicy::skipNew) {
      EXPECT_EQ(outcome.recordsAdded, 1);
      // KNOWN.ZIP is not in this list: a name already in the index is not a candidate at all,
      // while a duplicate is a new name that resembles a known one.
      EXPECT_EQ(outcome.skippedAsDuplicates, std::vector<std::string>{"KNOW.LZH"});
      DescriptionRecord d;
      // The run added one record, so the last master record is that of FRESH.ZIP.
      ASSERT_FALSE(ReadDescription(db_, db_.masterCount, d));
      EXPECT_EQ(TrimRight(d.Line(1)), "Fresh file");
    } else {
      // FRESH.ZIP, added by the first run, is known now.
      EXPECT_EQ(outcome.recordsAdded, 1);
      EXPECT_TRUE(outcome.skippedAsDuplicates.empty());
    }
  }
  EXPECT_EQ(db_.indexCount, 4);
}

// What became of each file, in order, as "NAME:availability:member:duplicates:added".
std::vector<std::string> Items(const ImportOutcome& outcome) {
  std::vector<std::string> items;
  for (const ImportedFile& f : outcome.files) {
    std::string duplicates;
    // The comma goes in front of every name but the first. A file without duplicates leaves the
    // field empty, which shows as two colons in a row.
    for (const std::string& d : f.duplicateOf) duplicates += (duplicates.empty() ? "" : ",") + d;
    items.push_back(f.name + ":" + f.availability + ":" + f.member + ":" + duplicates + ":" +
                    (f.added ? "added" : "left"));
  }
  return items;
}

TEST_F(AddingJob, ImportTellsWhatBecameOfEachFile) {
  Write("IN/KNOWN2.ZIP", archive_fixture::MakeZip({{"DESC.SDI", "Second known\r\n"}}));
  Write("IN/FRESH.ZIP", archive_fixture::MakeZip({{"FILE_ID.DIZ", "Fresh file\r\n"}}));
  // With the default policy KNOWN2.ZIP is added although KNOWN.ZIP is named as its duplicate:
  // duplicates are reported even when they are not skipped.
  const ImportOutcome outcome = ImportDirectory(db_, dos_, table_, "C:\\IN\\", '@', {1, "C:\\IN\\"},
                                                ImportPolicy{}, NoProgress());
  ASSERT_FALSE(outcome.error);
  std::vector<std::string> items = Items(outcome);
  std::sort(items.begin(), items.end());  // the directory's own order
  EXPECT_EQ(items, (std::vector<std::string>{"FRESH.ZIP:@:FILE_ID.DIZ::added",
                                             "KNOWN2.ZIP:@:DESC.SDI:KNOWN.ZIP:added"}));
}

}  // namespace

namespace {

using namespace jobs_test;

// Builds on the plain database because each test lays out its own areas, and ImportAllAreas is not
// handed an index table.
class ImportJob : public SmallDatabase {};

TEST_F(ImportJob, EveryAreaListingThenEveryAreaDirectoryWithoutReview) {
  Make({{"OLD.ZIP", "C:\\A\\"}}, {{"Listed area", "C:\\A\\FILES.BBS", "C:\\A\\"},
                                  {"Directory area", "", "C:\\B\\"},
                                  {"Disc area", "", "C:\\CD\\", '1'},
                                  {"No directory", "", ""}});
  fs::create_directories(root_ + "/A");
  fs::create_directories(root_ + "/B");
  fs::create_directories(root_ + "/CD");
  std::string listing;
  for (int h = 1; h <= kListingHeaderLines; ++h) listing += ";\r\n";
  // The second LISTED.ZIP line meets the name that the first one has just added, so the listing
  // gives two records, not three. GONE.ZIP is added although no such file exists.
  listing += "LISTED.ZIP   On the disk\r\nGONE.ZIP     Not on the disk\r\nLISTED.ZIP   Twice\r\n";
  Write("A/FILES.BBS", listing);
  Write("A/LISTED.ZIP", "12345");
  Write("B/NEWB.ZIP", "x");
  Write("CD/DISC.ZIP", "x");
  const std::vector<AreaImport> imports =
      ImportAllAreas(db_, dos_, "C:\\CORV\\", ImportPolicy{}, NoProgress());
  // The area without a directory still has its place in the result, so here imports[i] belongs to
  // area i + 1.
  ASSERT_EQ(imports.size(), 4u);
  EXPECT_EQ(imports[0].fromListing.recordsAdded, 2);
  EXPECT_EQ(imports[0].fromDirectory.recordsAdded, 0);  // LISTED known now, FILES.BBS never
  EXPECT_EQ(imports[1].fromDirectory.recordsAdded, 1);
  EXPECT_EQ(imports[2].fromDirectory.recordsAdded, 1);
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"0:OLD.ZIP:1", "1:LISTED.ZIP:2", "1:GONE.ZIP:3",
                                                    "2:NEWB.ZIP:4", "3:DISC.ZIP:5"}));
  struct Expected {
    std::int32_t record;
    char availability;
    std::int32_t size;
    std::string path, line1;
  };
  // A listed file found on disk gets '+' and its real size, 5 bytes; one not found gets '-' and 0.
  // The disc area's file gets '@', and its description stays blank because nothing supplied one.
  for (const Expected& e :
       {Expected{2, '+', 5, "C:\\A\\", "On the disk"},
        Expected{3, '-', 0, "C:\\A\\", "Not on the disk"}, Expected{5, '@', 1, "C:\\CD\\", ""}}) {
    MasterRecord m;
    ASSERT_FALSE(ReadMaster(db_, e.record, m));
    EXPECT_EQ(m.availability, e.availability) << e.record;
    EXPECT_EQ(m.size, e.size) << e.record;
    EXPECT_EQ(TrimRight(m.path), e.path) << e.record;
    DescriptionRecord d;
    ASSERT_FALSE(ReadDescription(db_, e.record, d));
    EXPECT_EQ(TrimRight(d.Line(1)), e.line1) << e.record;
  }
}

TEST_F(ImportJob, TheScopeNarrowsItToAreasAndOneSource) {
  Make({{"OLD.ZIP", "C:\\A\\"}}, {{"Listed area", "C:\\A\\FILES.BBS", "C:\\A\\"},
                                  {"Directory area", "C:\\B\\FILES.BBS", "C:\\B\\"}});
  fs::create_directories(root_ + "/A");
  fs::create_directories(root_ + "/B");
  Write("A/FILES.BBS", "OLD.ARJ      Shares OLD. with OLD.ZIP\r\nTOOLONGNAME.ZIP No DOS name\r\n");
  Write("B/FILES.BBS", "LISTEDB.ZIP  In area 2\r\n");
  Write("A/NEWA.ZIP", "x");
  ImportPolicy skip;
  skip.duplicates = DuplicatePolicy::skipNew;
  ImportScope listingsOfArea1;
  listingsOfArea1.areas = {1};
  listingsOfArea1.directories = false;
  // Only area 1 is in scope, so there is one result and LISTEDB.ZIP is not touched. OLD.ARJ is
  // reported with its duplicate but left out, and the index keeps its single entry.
  std::vector<AreaImport> imports =
      ImportAllAreas(db_, dos_, "C:\\CORV\\", skip, NoProgress(), listingsOfArea1);
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(Items(imports[0].fromListing), std::vector<std::string>{"OLD.ARJ:-::OLD.ZIP:left"});
  EXPECT_EQ(imports[0].fromListing.passedOver, std::vector<std::string>{"TOOLONGNAME.ZIP"});
  EXPECT_EQ(db_.indexCount, 1);

  ImportScope directoriesOf21;
  // Area 2 is named twice and first, yet the result has each area once, in ascending order.
  directoriesOf21.areas = {2, 1, 2};
  directoriesOf21.listings = false;
  imports = ImportAllAreas(db_, dos_, "C:\\CORV\\", skip, NoProgress(), directoriesOf21);
  ASSERT_EQ(imports.size(), 2u);
  EXPECT_EQ(imports[0].area, 1);
  EXPECT_EQ(Items(imports[0].fromDirectory), std::vector<std::string>{"NEWA.ZIP:+:::added"});
  EXPECT_TRUE(imports[1].fromDirectory.files.empty());  // LISTEDB.ZIP is only listed
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"0:OLD.ZIP:1", "1:NEWA.ZIP:2"}));
}

}  // namespace
