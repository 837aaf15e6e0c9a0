// The editor's Add and Import commands and the offer to import into an
// empty database: records appended at indexCount + j in list order, the
// description import for directory entries only, and the report window.
#include "editor/add_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "adding/adding_fixture.h"
#include "fsys/fsys.h"
#include "store/database.h"
#include "support/archive_fixture.h"

namespace {

using namespace adding_test;
using archive_fixture::MakeZip;

// One record gathered from the index, master and description stores, with the padded text fields
// already trimmed so tests can compare them to plain literals.
struct RecordView {
  std::int16_t area;
  std::int32_t masterRecord;
  std::string name, path, firstLine, secondLine;
  char availability;
  std::int32_t size;
};

// Takes an index position k and follows that entry's masterRecord to both the master and the
// description record, so k and the master number need not agree. The reads yield false on success.
// They are checked with EXPECT because ASSERT cannot be used in a function that returns a value; a
// failed read is reported and the rest still runs.
RecordView Record(State& s, std::int32_t k) {
  IndexRecord index;
  MasterRecord master;
  DescriptionRecord description;
  EXPECT_FALSE(ReadIndex(s.db, k, index));
  EXPECT_FALSE(ReadMaster(s.db, index.masterRecord, master));
  EXPECT_FALSE(ReadDescription(s.db, index.masterRecord, description));
  return {index.area,
          index.masterRecord,
          TrimRight(index.name),
          TrimRight(master.path),
          TrimRight(description.Line(1)),
          TrimRight(description.Line(2)),
          master.availability,
          master.size};
}

// The count line of the report window: row 11, 35 columns from column 18, leading blanks included.
std::string Report(const Page& p) {
  return RowText(p, 11, 18, 35);
}

// One archive with a description member, one without, and one plain file, so that both outcomes of
// the description import show up in a single run.
TEST(AddCommandTest, DirectoryFilesBecomeRecordsWithoutAnArea) {
  AddingBbs b;
  b.AddRecord("OLD1.ZIP");
  b.AddRecord("OLD2.ZIP");
  b.bbs.MakeDir("UP");
  b.bbs.WriteFile("UP/ALPHA.ZIP", MakeZip({{"FILE_ID.DIZ", "Alpha game\r\nsecond line\r\n"}}));
  b.bbs.WriteFile("UP/BETA.ZIP", MakeZip({{"README.TXT", "no description"}}));
  b.MakeFile("UP/GAMMA.TXT", 77);
  Keys({'D'});
  TypePath("C:\\UP");
  Keys({key::kEnter, key::kEnter, key::kEnter, ' '});
  AddNewFiles(b.s());
  // An empty queue shows that the command consumed exactly the scripted keys, the final space
  // included.
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(b.s().db.indexCount, 5);
  EXPECT_TRUE(b.s().editor.changesMade);
  EXPECT_EQ(Report(LastSeen()), "         3 file(s) have been added!");
  EXPECT_EQ(RowText(LastSeen(), 12, 18, 45), "Make sure you EDIT the new file(s), otherwise");
  const ColorSet& w2 = b.s().cfg.Window2Colors;
  // Column 27 is 18 plus the nine leading blanks, so this is the digit 3 of the count. The
  // attribute packs foreground + 16 * background.
  EXPECT_EQ(AttrAt(LastSeen(), 11, 27), w2.highlight.fg + 16 * w2.highlight.bg);
  std::vector<std::string> names;
  // Records 1 and 2 existed before, so the three new ones are 3 to 5.
  for (std::int32_t k = 3; k <= 5; ++k) {
    RecordView r = Record(b.s(), k);
    EXPECT_EQ(r.masterRecord, k);
    EXPECT_EQ(r.area, 0);
    EXPECT_EQ(r.path, "None");
    EXPECT_EQ(r.availability, '+');
    names.push_back(r.name);
    if (r.name == "ALPHA.ZIP") {
      EXPECT_EQ(r.firstLine, "Alpha game");
      // A description line after the first is stored with a leading plus sign.
      EXPECT_EQ(r.secondLine, "+second line");
    } else {
      EXPECT_EQ(r.firstLine, "");
    }
    if (r.name == "GAMMA.TXT") {
      EXPECT_EQ(r.size, 77);
    }
  }
  // Numbered in list order, which is the order of the directory search.
  std::vector<std::string> order;
  // The expected order is taken from the same kind of search instead of being spelled out, so the
  // test does not depend on how the host orders a directory.
  FindEntry e;
  for (int r = FindFirst(b.s().dos, e, "C:\\UP\\*.*", 32); r == 0; r = FindNext(b.s().dos, e))
    order.push_back(TrimRight(e.name));
  EXPECT_EQ(names, order);
  EXPECT_EQ(b.s().con.workPage, 2);
  EXPECT_EQ(b.s().con.shownPage, 2);
  EXPECT_FALSE(b.bbs.Exists("CORV/CVTEMP.FIL"));
}

// Leaving at the first key returns 0, adds no record and keeps changesMade false.
TEST(AddCommandTest, EscWritesNothing) {
  AddingBbs b;
  Keys({key::kEsc});
  const int added = AddNewFiles(b.s());
  EXPECT_EQ(b.s().db.indexCount, 0);
  EXPECT_FALSE(b.s().editor.changesMade);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(b.s().con.shownPage, 2);
}

TEST(AddCommandTest, ListingFilesKeepTheirListedDescriptions) {
  AddingBbs b;
  b.bbs.MakeDir("UP");
  // A description member inside an archive from a listing is not looked at.
  b.bbs.WriteFile("UP/INNER.ZIP", MakeZip({{"FILE_ID.DIZ", "from the archive"}}));
  b.bbs.WriteFile("UP/FILES.BBS", std::string(10, '\n') + "INNER.ZIP    from the listing\r\n");
  Keys({'f'});
  TypePath("C:\\UP");
  Keys({key::kEnter, ' '});
  AddNewFiles(b.s());
  ASSERT_EQ(b.s().db.indexCount, 1);
  EXPECT_EQ(Record(b.s(), 1).firstLine, "from the listing");
}

// Expected additions are 5 from the listing of area 1, 0 from area 2, whose listing is not
// created, then 2 and 1 from the two directories: 8 in all, 9 with KEEP.ZIP.
TEST(ImportCommandTest, TwoAreasFiveZeroTwoOne) {
  AddingBbs b({{"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
               {"Utils", "C:\\BBS\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'}});
  // Already recorded, so the file of the same name created below must not be added again.
  b.AddRecord("KEEP.ZIP", 1, "C:\\FILES\\GAMES\\");
  std::string listing = std::string(10, '\n');
  for (int i = 1; i <= 5; ++i)
    listing += "LIST" + std::to_string(i) + ".ZIP    listed " + std::to_string(i) + "\r\n";
  b.bbs.MakeDir("BBS/GAMES");
  b.bbs.WriteFile("BBS/GAMES/FILES.BBS", listing);
  b.bbs.MakeDir("FILES/GAMES");
  b.bbs.WriteFile("FILES/GAMES/DIR1.ZIP", MakeZip({{"FILE_ID.DIZ", "imported from the archive"}}));
  b.MakeFile("FILES/GAMES/DIR2.ARJ");
  b.MakeFile("FILES/GAMES/KEEP.ZIP");
  b.MakeFile("FILES/UTILS/UTIL.ZIP", 12);
  // Known by then: appended by the listing pass of area 1.
  b.MakeFile("FILES/UTILS/LIST1.ZIP");
  Keys({key::kEnter, key::kEnter, key::kEnter, ' '});
  ImportAllAreas(b.s());
  EXPECT_TRUE(scripted::Current().keys.empty());
  EXPECT_EQ(Report(LastSeen()), "         8 file(s) have been added!");
  ASSERT_EQ(b.s().db.indexCount, 9);
  // Record k holds listing entry k - 1, as record 1 is KEEP.ZIP. The listed files do not exist in
  // the area's directory, hence availability '-', yet they still get the area's path.
  for (std::int32_t k = 2; k <= 6; ++k) {
    RecordView r = Record(b.s(), k);
    EXPECT_EQ(r.name, "LIST" + std::to_string(k - 1) + ".ZIP");
    EXPECT_EQ(r.area, 1);
    EXPECT_EQ(r.path, "C:\\FILES\\GAMES\\");
    EXPECT_EQ(r.availability, '-');
    EXPECT_EQ(r.firstLine, "listed " + std::to_string(k - 1));
  }
  // Sorted because the two names come in directory search order, which the test does not fix.
  std::vector<std::string> dirNames = {Record(b.s(), 7).name, Record(b.s(), 8).name};
  std::sort(dirNames.begin(), dirNames.end());
  EXPECT_EQ(dirNames, (std::vector<std::string>{"DIR1.ZIP", "DIR2.ARJ"}));
  for (std::int32_t k = 7; k <= 8; ++k) {
    RecordView r = Record(b.s(), k);
    EXPECT_EQ(r.area, 1);
    EXPECT_EQ(r.firstLine, r.name == "DIR1.ZIP" ? "imported from the archive" : "");
  }
  // The last record is UTIL.ZIP: LIST1.ZIP in the second directory got no record of its own,
  // although its earlier entry belongs to another area.
  RecordView util = Record(b.s(), 9);
  EXPECT_EQ(util.name, "UTIL.ZIP");
  EXPECT_EQ(util.area, 2);
  EXPECT_EQ(util.path, "C:\\FILES\\UTILS\\");
  EXPECT_EQ(util.size, 12);
  EXPECT_TRUE(b.s().editor.changesMade);
}

// Without areas nothing is appended, but the report still appears and takes the space; changesMade
// stays false.
TEST(ImportCommandTest, NothingNewStillReportsZero) {
  AddingBbs b(std::vector<TestBbs::Area>{});
  Keys({' '});
  ImportAllAreas(b.s());
  EXPECT_EQ(Report(LastSeen()), "         0 file(s) have been added!");
  EXPECT_FALSE(b.s().editor.changesMade);
}

TEST(OfferImportTest, DeclineAcceptAndOtherKeys) {
  AddingBbs b(std::vector<TestBbs::Area>{});
  Keys({'x', 'n'});
  EXPECT_FALSE(OfferImport(b.s()));
  EXPECT_EQ(scripted::Current().beeps, 2);  // the offer's own beep and the one for x
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 10, 18, 48), "  If you have pre-existing files or FILES.BBS   ");
  EXPECT_EQ(RowText(p, 13, 18, 48), "  this now or select Import later.              ");
  EXPECT_EQ(RowText(p, 15, 23, 38), "Import existing files/FILES.BBS (Y/n)?");
  const ColorSet& w2 = b.s().cfg.Window2Colors;
  // The prompt starts at column 23 and its Y is 33 characters in, at column 56. The slash after it
  // is back in the normal color.
  EXPECT_EQ(AttrAt(p, 15, 56), w2.highlight.fg + 16 * w2.highlight.bg);
  EXPECT_EQ(AttrAt(p, 15, 57), w2.normal.fg + 16 * w2.normal.bg);

  // Enter counts as yes, and the space is for the report. The result is true because the offer was
  // accepted, even though no file was added.
  Keys({key::kEnter, ' '});
  EXPECT_TRUE(OfferImport(b.s()));
  EXPECT_EQ(Report(LastSeen()), "         0 file(s) have been added!");
}

}  // namespace
