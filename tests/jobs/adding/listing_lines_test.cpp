// Reading FILES.BBS listings in the layouts BBS packages write: what each
// listing gives (names, description lines) and what the reader reports, a
// round trip of the program's own lists, and the memory of a huge listing.
#include "jobs/adding/listing_lines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "jobs/adding/adding.h"
#include "jobs/lists/lists.h"
#include "jobs/lists/lists_database.h"
#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"
#include "support/hostile_tree.h"

namespace {

using namespace jobs_test;

// Builds the header of the program's own layout, kListingHeaderLines lines long. The first layout
// case puts it in front of its entries and expects nothing from it, neither names nor notices.
std::string Header10() {
  std::string h;
  for (int i = 1; i <= kListingHeaderLines; ++i) h += "; header line " + std::to_string(i) + "\r\n";
  return h;
}

// One listing and what reading it must give. Both vectors are compared whole, so order and number
// count as well as content, and an empty notices list means that the reader must report nothing.
struct ListingCase {
  const char* what;
  std::string text;
  std::vector<std::string> entries;  // "NAME|line 1|line 2|...", trailing blanks removed
  std::vector<std::string> notices;  // "name:h:text" or "line:h:text"
};

// An entry without description keeps its bar, as in "EMPTY|". Blanks are cut at the right end
// alone, so the "+" that the reader puts before a continuation line stays in the text and is
// checked too.
std::string EntryText(const ListingEntry& e) {
  std::string text = e.first.name + "|" + TrimRight(e.first.description);
  for (const std::string& c : e.continuations) text += "|" + TrimRight(c);
  return text;
}

std::string NoticeText(const ListingNotice& n) {
  return std::string(n.kind == ListingNoticeKind::notDosName ? "name:" : "line:") +
         std::to_string(n.line) + ":" + n.text;
}

// Gives the tests a directory A under root_, which the reader sees as C:\A\. Listings are written
// by the host path and opened by the DOS path.
class ListingLayouts : public SmallDatabase {
 protected:
  void SetUp() override {
    SmallDatabase::SetUp();
    fs::create_directories(root_ + "/A");
  }
  // The data files as another process left them.
  void Reopen() {
    // The last master record is asked for by the call but not used here; what matters is that db_
    // is filled again from the files on disk.
    MasterRecord last;
    ASSERT_FALSE(OpenMasterFiles(db_, dos_, last));
  }
  // Appends to both vectors, so callers pass empty ones. The ASSERT leaves this helper alone: if
  // the listing cannot be opened, the calling test goes on and fails when it compares the empty
  // vectors.
  void ReadListing(const std::string& text, std::vector<std::string>& entries,
                   std::vector<std::string>& notices) {
    Write("A/FILES.BBS", text);
    ListingReader reader;
    ASSERT_EQ(reader.Open(dos_, "C:\\A\\FILES.BBS"), 0);
    // One entry object serves all calls of Next, so continuation lines left over from the entry
    // before would show. "NEXT.ZIP|next" after the ten lines of MANY.ZIP would catch that.
    ListingEntry entry;
    while (reader.Next(entry, NoProgress())) entries.push_back(EntryText(entry));
    // Notices are collected after the last entry, because the reader may still report lines that
    // follow it, such as a footer.
    for (const ListingNotice& n : reader.notices()) notices.push_back(NoticeText(n));
  }
};

TEST_F(ListingLayouts, EachLayoutGivesItsNamesDescriptionsAndReports) {
  Make({});
  const ListingCase cases[] = {
      {"the program's own layout, names of every extension length",
       Header10() + "README       Read this first\r\n+second line\r\nDNS          A resolver\r\n"
                    "CHAPTER.01   Chapter one\r\nmore text typed without plus\r\n"
                    "GAME.ZIP     1990 was a good year\r\nEMPTY\r\n",
       {"README|Read this first|+second line", "DNS|A resolver",
        "CHAPTER.01|Chapter one|+more text typed without plus", "GAME.ZIP|1990 was a good year",
        "EMPTY|"},
       {}},
      {"plain, with a title and a footer",
       "GAMES AREA\r\n\r\nREADME   Read this first\r\nCHAPTER.01 Chapter one\r\n"
       "UNZIP1.02 Unzipper\r\nMCCS'O.DOC Notes\r\n\r\n84 files. 2475196 bytes.\r\n",
       {"README|Read this first", "CHAPTER.01|Chapter one", "UNZIP1.02|Unzipper",
        "MCCS'O.DOC|Notes"},
       {"line:1:GAMES AREA", "line:8:84 files. 2475196 bytes."}},
      {"size, date and counter columns",
       "GAME.ZIP   263315  12-09-90  A game\r\nTOOL.ARJ   21k  1-02-95* A tool\r\n"
       "BIG.ZIP    1.2M 12/09/90 + Big one\r\nOLD.ZIP    MISSING 19-May-92 Gone\r\n"
       "SUB        <DIR>  1990-12-09  A directory\r\nCNT.ZIP    [   2] 263315 12-09-90 Counted\r\n"
       "PAR.ZIP    (12)  Parens\r\nDNS 21k A resolver\r\nNUM.ZIP    3D game of 1990\r\n",
       {"GAME.ZIP|A game", "TOOL.ARJ|A tool", "BIG.ZIP|Big one", "OLD.ZIP|Gone", "SUB|A directory",
        "CNT.ZIP|Counted", "PAR.ZIP|Parens", "DNS|A resolver", "NUM.ZIP|3D game of 1990"},
       {}},
      {"marked and indented continuation lines, then a stray one",
       "FILE1.ZIP  First line\r\n           | second\r\n           : third\r\n\t+ fourth\r\n"
       "    plain indented\r\n+plus in column 1\r\n\r\n    stray indented\r\n"
       "=====================\r\n",
       {"FILE1.ZIP|First line|+second|+third|+fourth|+plain indented|+plus in column 1"},
       {"line:8:    stray indented"}},
      {"another layout has no header lines: line 4 continues line 3",
       "Title of the area\r\n=====\r\nFIRST.ZIP first\r\n  continued on line 4\r\n",
       {"FIRST.ZIP|first|+continued on line 4"},
       {"line:1:Title of the area"}},
      {"names that are no DOS names, with their continuation lines",
       "VERYLONGNAME.ZIP too long\r\n   its more\r\nA.B.ZIP two dots\r\nOK.ZIP fine\r\n",
       {"OK.ZIP|fine"},
       {"name:1:VERYLONGNAME.ZIP", "name:3:A.B.ZIP"}},
      {"more than ten continuation lines keep ten",
       "MANY.ZIP many\r\n"
       " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n 9\r\n 10\r\n 11\r\n 12\r\nNEXT.ZIP "
       "next\r\n",
       {"MANY.ZIP|many|+1|+2|+3|+4|+5|+6|+7|+8|+9|+10", "NEXT.ZIP|next"},
       {}},
  };
  for (const ListingCase& c : cases) {
    std::vector<std::string> entries, notices;
    ReadListing(c.text, entries, notices);
    EXPECT_EQ(entries, c.entries) << c.what;
    EXPECT_EQ(notices, c.notices) << c.what;
  }
}

// The import looks each listed name up next to the listing with the same
// name rule: "&" and "'" names present on disk are on-line, so the
// directory pass after the listing adds them no second time; a listed file
// not on disk is entered off-line and reported.
TEST_F(ListingLayouts, PunctuatedNamesOnDiskAreFoundAndAbsentOnesReported) {
  Make({}, {{"Docs", "C:\\A\\FILES.BBS", "C:\\A\\"}});
  // The fourth line is no file line. Under the program's own header such text continued the entry
  // above it; in this listing without a header it must be reported instead of being added to
  // GONE.ZIP.
  Write("A/FILES.BBS",
        "ASM&DOS1.DOC  Assembler notes\r\nMCCS'O.DOC    O'Brien's notes\r\n"
        "GONE.ZIP      Not here\r\nNot a file line at all\r\n");
  Write("A/ASM&DOS1.DOC", "12345");
  Write("A/MCCS'O.DOC", "123");
  const std::vector<AreaImport> imports =
      ImportAllAreas(db_, dos_, "C:\\CORV\\", ImportPolicy{}, NoProgress());
  ASSERT_EQ(imports.size(), 1u);
  // The result for the one area is in two parts, what the listing gave and what the directory pass
  // after it added.
  const ImportOutcome& listed = imports[0].fromListing;
  ASSERT_EQ(listed.files.size(), 3u);
  EXPECT_EQ(listed.files[0].name, "ASM&DOS1.DOC");
  EXPECT_EQ(listed.files[0].availability, '+');
  EXPECT_EQ(listed.files[1].name, "MCCS'O.DOC");
  EXPECT_EQ(listed.files[1].availability, '+');
  EXPECT_EQ(listed.files[2].availability, '-');
  ASSERT_EQ(listed.unplacedLines.size(), 1u);
  EXPECT_EQ(listed.unplacedLines[0].line, 4);
  EXPECT_EQ(listed.unplacedCount, 1);
  // The directory holds the two files on disk and FILES.BBS itself. None of them may be added
  // here: the first two are known from the listing, and the listing is no file of the area.
  EXPECT_TRUE(imports[0].fromDirectory.files.empty());
  // The items read area, name and record number, numbered in the order of the listing. GONE.ZIP
  // has its record although it is not on disk.
  EXPECT_EQ(IndexItems(),
            (std::vector<std::string>{"1:ASM&DOS1.DOC:1", "1:MCCS'O.DOC:2", "1:GONE.ZIP:3"}));
}

// A database holding names of every extension length goes through the
// program's own FILES.BBS and back through its import: every record once.
TEST_F(ListingLayouts, OwnListsOfShortNamesReadBackIntoTheSameRecords) {
  Make({{"README", "C:\\A\\"},
        {"DNS", "C:\\A\\"},
        {"CHAPTER.01", "C:\\A\\"},
        {"ASM&DOS1.DOC", "C:\\A\\"}},
       {{"Docs", "C:\\A\\FILES.BBS", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  // The files must exist on disk so that the directory pass of the later imports meets them and
  // has to recognise the short names. Their content does not matter.
  for (const char* name : {"README", "DNS", "CHAPTER.01", "ASM&DOS1.DOC"})
    Write(std::string("A/") + name, "x");
  ListsSource source;
  // The order matters: the totals are computed on the loaded source, and the lists are written
  // from both.
  ASSERT_FALSE(LoadListsDatabase(db_, source.db));
  ComputeAreaTotals(source, db_.areaCount, NoProgress());
  Config cfg;
  ASSERT_FALSE(WriteAllFilesBbs(ListsInput{db_, dos_, cfg, "C:\\CORV\\"}, source, ListsPolicy{},
                                NoListsFace())
                   .error);
  const std::string written = Read("A/FILES.BBS");
  // The name is padded to 12 characters and one blank follows, so README has 7 blanks after it and
  // DNS has 10. The line end in front makes sure that the name starts in column 1.
  ASSERT_NE(written.find("\r\nREADME       File "), std::string::npos) << written;
  ASSERT_NE(written.find("\r\nDNS          File "), std::string::npos) << written;

  // Imported again into the same database: every file is known.
  std::vector<AreaImport> imports =
      ImportAllAreas(db_, dos_, "C:\\CORV\\", ImportPolicy{}, NoProgress());
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_TRUE(imports[0].fromListing.files.empty());
  EXPECT_TRUE(imports[0].fromListing.passedOver.empty());
  EXPECT_TRUE(imports[0].fromListing.unplacedLines.empty());
  EXPECT_TRUE(imports[0].fromDirectory.files.empty());
  // Still the four records made at the start, so neither pass entered a name twice.
  EXPECT_EQ(db_.indexCount, 4);

  // Imported into an empty database: the four records, once each.
  CloseDatabase(db_);
  // With the three data files gone, whatever the next import enters can come from the listing and
  // the directory alone.
  fs::remove(root_ + "/CORV/CORVDATA.BBS");
  fs::remove(root_ + "/CORV/CORVDATA.IDX");
  fs::remove(root_ + "/CORV/DESCFILE.BBS");
  Make({}, {{"Docs", "C:\\A\\FILES.BBS", "C:\\A\\"}});
  Write("A/FILES.BBS", written);
  // Both passes run again. A short name misread from the listing would come in a second time under
  // its right name from the directory, and the four names expected below would not match.
  ImportAllAreas(db_, dos_, "C:\\CORV\\", ImportPolicy{}, NoProgress());
  std::vector<std::string> names;
  // Cuts the record number, "1:DNS:2" becoming "1:DNS", because the order in which the records
  // were entered is not under test.
  for (const std::string& item : IndexItems()) names.push_back(item.substr(0, item.rfind(':')));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"1:ASM&DOS1.DOC", "1:CHAPTER.01", "1:DNS", "1:README"}));
  for (std::int32_t k = 1; k <= db_.indexCount; ++k) {
    DescriptionRecord d;
    ASSERT_FALSE(ReadDescription(db_, k, d));
    // Searching backwards from position 0 tests for a prefix. It shows that the description came
    // through the round trip along with the name.
    EXPECT_EQ(TrimRight(d.Line(1)).rfind("File ", 0), 0u) << k;
  }
}

// A listing of 200 MB (20 MB of blank lines, then a hole of zeros that
// reads as one endless line) imports under an address space limit far
// below what holding it would take.
TEST_F(ListingLayouts, AHugeListingImportsInBoundedMemory) {
#ifdef CORVANTILE_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
  Make({}, {{"Huge", "C:\\A\\FILES.BBS", "C:\\A\\"}});
  const std::string path = root_ + "/A/FILES.BBS";
  {
    // The block closes the stream before truncate is called. Bytes still in its buffer would
    // otherwise be missing from the file when its size is set.
    std::ofstream out(path, std::ios::binary);
    out << "FIRST.ZIP  The first file\r\n";
    const std::string blanks(1 << 20, '\n');
    for (int i = 0; i < 20; ++i) out << blanks;
  }
  constexpr off_t kSize = off_t{200} << 20;
  // Makes the file longer, and the added part reads as zeros. The line end appended next closes
  // that endless line, so LAST.ZIP starts in column 1.
  ASSERT_EQ(truncate(path.c_str(), kSize), 0);
  std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nLAST.ZIP   The last file\r\n";
  long pages = 0;
  // The first number in statm is the size of the whole address space in pages, the same measure
  // that RLIMIT_AS limits.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  constexpr rlim_t kLimit = rlim_t{256} << 20;
  // Leaves the import at least 64 MB: a process already using more than 192 of the 256 MB skips
  // the test, since a failure would say nothing about the reader.
  if (used + (rlim_t{64} << 20) > kLimit) GTEST_SKIP() << "the test process is too large already";
  // Starts at a value the body never returns, so a status that was not set cannot pass for
  // success.
  int status = -1;
  ASSERT_TRUE(hostile::FinishesWithin(
      120,
      [&] {
        rlimit limit{kLimit, kLimit};
        // The returned numbers tell the failures apart: 3 when the limit could not be set, 1 when
        // the import failed or gave a wrong number of areas, 2 when the index does not hold
        // exactly two entries.
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
        const std::vector<AreaImport> imports =
            ImportAllAreas(db_, dos_, "C:\\CORV\\", ImportPolicy{}, NoProgress());
        if (imports.size() != 1 || imports[0].fromListing.error) return 1;
        return db_.indexCount == 2 ? 0 : 2;
      },
      &status));
  EXPECT_EQ(status, 0);
  // The import ran in another process, so db_ here still has the state from before it and must be
  // read again.
  Reopen();
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"1:FIRST.ZIP:1", "1:LAST.ZIP:2"}));
}

}  // namespace
