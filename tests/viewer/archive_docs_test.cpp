// The document finder on real archives: ZIP made with zip (or libarchive for
// names zip cannot store), ARJ made with the host arj.
#include "viewer/archive_docs.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/archive_fixture.h"
#include "support/test_bbs.h"

namespace {

// Drives ViewArchiveDocs with scripted keys over small archives built for each test, then checks
// what the user saw, the marked text that came back and the files left on disk. Members are
// written to UP/src and packed into an archive in UP. The key script has to be complete before
// Call, which runs the finder to its end. Each key wait leaves a snapshot of the page, so a test
// reads the screen at a given key by its index in Waits. Tests that compare the file tree record
// it once the archive exists and again after the call.
constexpr int kFg = 14, kBg = 1;  // the colours the caller passes
// An attribute holds the background in its upper half, so these colours give 14 + 16 * 1 = 30
// (0x1E) for the cells of the box.
constexpr int kBoxAttr = kFg + 16 * kBg;

// Relies on the shell returning status 0 when it finds the tool. The tests that need a host packer
// ask this first and skip themselves, so a machine without it reports a skip and not a failure.
bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The ending follows i % 3, so slot 1 is N01.TXT, slot 2 is N02.DIZ and slot 3 is N03.DOC. The
// two-digit number keeps the names equally long and shows the expected slot.
std::string SlotName(int i) {
  static const char* kEndings[] = {"DOC", "TXT", "DIZ"};
  char name[16];
  std::snprintf(name, sizeof name, "N%02d.%s", i, kEndings[i % 3]);
  return name;
}

class FinderTest : public ::testing::Test {
 protected:
  // The source directory must exist before Member writes into it and before InSource changes to
  // it.
  FinderTest() { bbs.MakeDir("UP/src"); }

  // Makes the member files in UP/src and runs a shell command there.
  void Member(const std::string& name, const std::string& bytes) {
    bbs.WriteFile("UP/src/" + name, bytes);
  }
  // Commands run inside UP/src, so an archive written as ../NAME lands in UP and stays out of its
  // own input. Output is discarded, and only the exit status decides. A failed ASSERT here leaves
  // just this helper, so the test goes on and fails again at its own checks.
  void InSource(const std::string& command) {
    ASSERT_EQ(
        std::system(("cd '" + bbs.Host("UP/src") + "' && " + command + " >/dev/null 2>&1").c_str()),
        0)
        << command;
  }
  // A ZIP whose member names are stored exactly as given.
  void WriteZip(const std::string& relative,
                const std::vector<std::pair<std::string, std::string>>& members) {
    archive* a = archive_write_new();
    // The format has to be chosen before the file is opened. Likewise, each entry needs its size,
    // type and mode before its header is written, and its bytes can only follow that header.
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, bbs.Host(relative).c_str()), ARCHIVE_OK);
    for (const auto& [name, bytes] : members) {
      archive_entry* e = archive_entry_new();
      archive_entry_set_pathname(e, name.c_str());
      archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << name;
      archive_write_data(a, bytes.data(), bytes.size());
      archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
  }

  // Page 3 is both prepared here and handed to the finder, so the tests look for the box there. A
  // key script that does not lead out of the finder would run dry during this call, so every
  // script ends with Q and Enter unless no key is expected at all.
  ArchiveDocs Call(const std::string& directory, const std::string& fileName) {
    bbs.s().con.SetPages(3, 3);
    return ViewArchiveDocs(bbs.s(), directory, fileName, kFg, kBg, 3, 3, 1);
  }

  // Every file below the drive root, as relative paths.
  std::set<std::string> AllFiles() const {
    // Holds names only. A changed file or a new empty directory does not alter the set, so tests
    // that care about contents or about the scratch directory check those separately.
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(bbs.root()))
      if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), bbs.root()).string());
    return files;
  }

  const std::vector<scripted::Snapshot>& Waits() { return scripted::Current().waits; }

  TestBbs bbs;
};

TEST_F(FinderTest, UnknownKindOrMissingArchiveReturnsAtOnce) {
  bbs.WriteFile("UP/GAME.EXE", "MZ");
  // Written once, before the loop: the first case shows that a stale listing is deleted even when
  // the name is refused for its kind, and the later cases show that none is created.
  bbs.WriteFile("CORV/CVTEMP.FIL", "stale\r\n");
  bbs.MakeDir("UP/A B");
  bbs.WriteFile("UP/A B/GAME.ZIP", "PK");
  bbs.WriteFile("UP/A>B.ZIP", "PK");
  // README gets the answer for an unknown kind although this test creates no such file, so the
  // kind is judged before existence. GAME.ZIP in "A B" and A>B.ZIP do exist, so their "File Not
  // Found" comes from the characters in the path.
  struct Case {
    const char* directory;
    const char* name;
    const char* result;
  } cases[] = {{"C:\\UP\\", "GAME.EXE", "Not An Archive"},
               {"C:\\UP\\", "README", "Not An Archive"},
               {"C:\\UP\\", "NONE.ZIP", "File Not Found"},
               {"C:\\UP\\", "NONE.arj", "File Not Found"},
               // A path that would split or redirect the command line is never run.
               {"C:\\UP\\A B\\", "GAME.ZIP", "File Not Found"},
               {"C:\\UP\\", "A>B.ZIP", "File Not Found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    const ArchiveDocs docs = Call(c.directory, c.name);
    EXPECT_EQ(docs.failure, c.result);
    EXPECT_EQ(docs.marked, "");
    EXPECT_TRUE(Waits().empty());
    EXPECT_FALSE(bbs.Exists("CORV/CVTEMP.FIL"));
    const Page& page = bbs.s().con.pages[3];
    // Row 12, column 40 lies in the middle of the area the pick list would cover (rows 2 to 22,
    // columns 22 to 56), so a blank cell in the default attribute shows that no box was drawn.
    EXPECT_EQ(RowText(page, 12), std::string(80, ' '));
    EXPECT_EQ(AttrAt(page, 12, 40), 0x07);
    EXPECT_FALSE(bbs.s().con.cursorVisible);
  }
}

TEST_F(FinderTest, PickListHoldsTheFirst30PlainNames) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.MakeDir("UP/src/DOCS");
  std::string names = "DOCS/README.TXT PROG.EXE";
  Member("DOCS/README.TXT", "nested\r\n");
  Member("PROG.EXE", "MZ");
  // With the nested README.TXT and PROG.EXE the archive has 37 members. Those two come first but
  // take no slot, so N01.TXT must be number 1, and N31 to N35 find the list full.
  for (int i = 1; i <= 35; ++i) {
    Member(SlotName(i), "Contents of " + SlotName(i) + "\r\n");
    names += " " + SlotName(i);
  }
  InSource("zip -q ../GAME.ZIP " + names);
  scripted::PushText("q\r");
  EXPECT_EQ(Call("C:\\UP\\", "GAME.ZIP").marked, "");

  ASSERT_EQ(Waits().size(), 2u);  // the prompt's field, then Enter
  const Page& page = Waits().front().page;
  EXPECT_EQ(RowText(page, 2, 22, 35), "╒═════════════════════════════════╕");
  EXPECT_EQ(RowText(page, 3, 22, 35), "│ Doc Files Found In GAME.ZIP     │");
  EXPECT_EQ(RowText(page, 4, 22, 35), "╞═════════════════════════════════╡");
  // Slots run in pairs from row 5, with slot i on row 5 + (i - 1) / 2: slot 9 falls on row 9 and
  // slot 29 on row 19, the last row of the list.
  EXPECT_EQ(RowText(page, 5, 22, 35), "│  1.N01.TXT       2.N02.DIZ      │");
  EXPECT_EQ(RowText(page, 9, 22, 35), "│  9.N09.DOC      10.N10.TXT      │");
  EXPECT_EQ(RowText(page, 19, 22, 35), "│ 29.N29.DIZ      30.N30.DOC      │");
  EXPECT_EQ(RowText(page, 20, 22, 35), "╞═════════════════════════════════╡");
  EXPECT_EQ(RowText(page, 21, 22, 35), "│ # To Veiw Or Quit  {1-30, Q}:   │");
  EXPECT_EQ(RowText(page, 22, 22, 35), "╘═════════════════════════════════╛");
  EXPECT_EQ(RowText(page, 1), std::string(80, ' '));
  EXPECT_EQ(AttrAt(page, 5, 22), kBoxAttr);
  EXPECT_EQ(AttrAt(page, 21, 56), kBoxAttr);
  EXPECT_EQ(AttrAt(page, 5, 21), 0x07);
  EXPECT_EQ(Waits().front().cursorRow, 21);
  // The prompt starts at column 22 and its colon is the 31st character, in column 52, so the
  // answer field begins at column 53.
  EXPECT_EQ(Waits().front().cursorCol, 53);
  EXPECT_FALSE(bbs.Exists("CORV/CVTEMP.FIL"));
}

// A gzip-compressed tar under a ZIP name, its documents in one release
// folder: listed and shown under their own names; a deeper one is not.
TEST_F(FinderTest, ATarReleaseFolderUnderAWrongNameIsListedAndViewed) {
  if (!Have("tar") || !Have("gzip")) GTEST_SKIP() << "tar or gzip not installed";
  bbs.MakeDir("UP/src/GAME12/DOCS");
  Member("GAME12/README.TXT", "Read me first\r\n");
  Member("GAME12/DOCS/DEEP.TXT", "too deep\r\n");
  // The parentheses make the pipeline one command, so the redirection InSource appends covers tar
  // as well as gzip.
  InSource("(tar -cf - GAME12 | gzip -c > ../GAME12.ZIP)");
  scripted::PushKeys({'1', 13, key::kEsc, 'q', 13});
  EXPECT_EQ(Call("C:\\UP\\", "GAME12.ZIP").failure, "");
  ASSERT_FALSE(Waits().empty());
  // The blank slot 2 shows that DEEP.TXT was left out. In the pick list test DOCS/README.TXT is
  // left out too, but there plain members lie beside the folder.
  EXPECT_EQ(RowText(Waits().front().page, 5, 22, 35), "│  1.README.TXT    2.             │");
  bool shown = false;
  for (const scripted::Snapshot& wait : Waits())
    for (int row = 1; row <= 25; ++row)
      shown = shown || RowText(wait.page, row).find("Read me first") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir));
}

TEST_F(FinderTest, RefusedAnswersBeepAndAskAgain) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  Member("ONE.TXT", "one\r\n");
  Member("README", "two\r\n");
  InSource("zip -q ../TWO.ZIP ONE.TXT README");
  // 0, 31, an empty answer and the empty slot 3 are refused; a letter other
  // than Q is refused by the field itself; Q leaves.
  scripted::PushText("0\r31\r\r3\rx");
  scripted::PushText("Q\r");
  EXPECT_EQ(Call("C:\\UP\\", "TWO.ZIP").marked, "");
  EXPECT_EQ(scripted::Current().beeps, 5);
  const Page& page = Waits().back().page;
  EXPECT_EQ(RowText(page, 5, 22, 35), "│  1.ONE.TXT       2.README       │");
  EXPECT_EQ(RowText(page, 6, 22, 35), "│  3.              4.             │");
  // The last wait is the one for Enter, so the field still shows the answer: Q alone, with no
  // trace of the refused x.
  EXPECT_EQ(RowText(page, 21, 22, 35), "│ # To Veiw Or Quit  {1-30, Q}:Q  │");
}

TEST_F(FinderTest, EmptyListingRefusesEveryNumber) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  Member("PROG.EXE", "MZ");
  InSource("zip -q ../NODOCS.ZIP PROG.EXE");
  // Has the right ending but no ZIP structure. The finder does not return early for it but shows
  // the same empty list as for an archive without documents.
  bbs.WriteFile("UP/DAMAGED.ZIP", std::string(3000, 'x'));
  for (const char* name : {"NODOCS.ZIP", "DAMAGED.ZIP"}) {
    SCOPED_TRACE(name);
    // Clears the keys, waits and beeps of the previous archive, so the count of 2 and the first
    // wait belong to this one.
    scripted::Reset();
    scripted::PushText("1\r30\rq\r");
    EXPECT_EQ(Call("C:\\UP\\", name).marked, "");
    EXPECT_EQ(scripted::Current().beeps, 2);
    EXPECT_EQ(RowText(Waits().front().page, 5, 22, 35), "│  1.              2.             │");
  }
}

TEST_F(FinderTest, OnlyTheLastViewingCounts) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  Member("FIRST.DOC", "   Alpha line\r\nBeta line\r\nGamma\r\n");
  Member("SECOND.TXT", "Other text\r\n");
  InSource("zip -q ../GAME.ZIP FIRST.DOC SECOND.TXT");
  const std::set<std::string> before = AllFiles();
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    const char* result;
  } cases[] = {
      {"marks in the first member, none in the second",
       {'1', 13, key::kTab, key::kDown, key::kTab, key::kEsc, '2', 13, key::kEsc, 'Q', 13},
       ""},
      {"no marks first, marks last",
       {'2', 13, key::kEsc, '1', 13, key::kTab, key::kDown, key::kTab, key::kEsc, 'q', 13},
       "Alpha lineBeta line"},
      {"the same member twice",
       {'1', 13, key::kTab, key::kEsc, '1', 13, key::kDown, key::kDown, key::kTab, key::kEsc, 'q',
        13},
       "Gamma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    for (KeyCode k : c.keys) scripted::Current().keys.push_back(k);
    EXPECT_EQ(Call("C:\\UP\\", "GAME.ZIP").marked, c.result);
    EXPECT_EQ(AllFiles(), before);  // no listing and no member left anywhere
    EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir));
  }
}

TEST_F(FinderTest, ViewerShowsTheExtractedMemberAndReturnsToTheSameList) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  Member("README.1ST", "Read this first\r\nand this\r\n");
  Member("GUIDE.DOC", "Guide\r\n");
  InSource("zip -q ../GAME.ZIP README.1ST GUIDE.DOC");
  bbs.WriteFile(".scratch/STALE.TXT", "left by an earlier extraction");
  scripted::PushKeys({'1', 13, key::kEsc, 'q', 13});
  EXPECT_EQ(Call("C:\\UP\\", "GAME.ZIP").failure, "");
  EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir));
  // One wait for each key: 0 takes the 1, 1 its Enter, 2 is the Esc in the viewer, 3 the q back in
  // the list and 4 the last Enter.
  ASSERT_EQ(Waits().size(), 5u);
  const Page& viewing = Waits()[2].page;
  EXPECT_EQ(RowText(viewing, 1, 1, 15), "Read this first");
  EXPECT_EQ(RowText(viewing, 2, 1, 8), "and this");
  EXPECT_EQ(RowText(viewing, 25, 67, 12), "   1 Of    2");
  EXPECT_EQ(RowText(Waits()[3].page, 5, 22, 35), RowText(Waits()[0].page, 5, 22, 35));
  EXPECT_EQ(RowText(Waits()[3].page, 5, 22, 35), "│  1.README.1ST    2.GUIDE.DOC    │");
}

TEST_F(FinderTest, ArjArchive) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  Member("GAME.DOC", "How to play\r\nthe game\r\n");
  Member("GAME.EXE", "MZ");
  InSource("arj a -i ../GAME.ARJ GAME.EXE GAME.DOC");
  const std::set<std::string> before = AllFiles();
  scripted::PushKeys({'1', 13, key::kTab, key::kDown, key::kTab, key::kEsc, 'q', 13});
  // The file on disk is GAME.ARJ, so the lookup ignores case, while the title repeats the name as
  // it was passed. GAME.EXE was packed first, yet GAME.DOC gets slot 1.
  EXPECT_EQ(Call("C:\\UP\\", "game.arj").marked, "How to playthe game");
  EXPECT_EQ(RowText(Waits().front().page, 5, 22, 35), "│  1.GAME.DOC      2.             │");
  EXPECT_EQ(RowText(Waits().front().page, 3, 22, 35), "│ Doc Files Found In game.arj     │");
  EXPECT_EQ(AllFiles(), before);
}

TEST_F(FinderTest, LzhArchive) {
  // Built in memory by the fixture, so this test needs no host packer and has no skip.
  bbs.WriteFile("UP/TOOLS.LZH",
                archive_fixture::MakeLzh({{"TOOLS.COM", "MZ"},
                                          {"TOOLS.DOC", "Handy tools\r\nfor sysops\r\n"},
                                          {"READ.ME", "Read me\r\n"}}));
  const std::set<std::string> before = AllFiles();
  scripted::PushKeys({'1', 13, key::kDown, key::kTab, key::kEsc, 'q', 13});
  EXPECT_EQ(Call("C:\\UP\\", "TOOLS.LZH").marked, "for sysops");
  EXPECT_EQ(RowText(Waits().front().page, 5, 22, 35), "│  1.TOOLS.DOC     2.READ.ME      │");
  EXPECT_EQ(AllFiles(), before);
}

// Member names from an uploaded archive that would reach outside the scratch
// directory, change the command line or name a device never take a slot.
TEST_F(FinderTest, HostileMemberNamesNeverReachACommandOrTheFileSystem) {
  const std::vector<std::pair<std::string, std::string>> members = {{"../EVIL.TXT", "x"},
                                                                    {"..\\EVIL2.TXT", "x"},
                                                                    {"C:EVIL3.TXT", "x"},
                                                                    {"GOOD.TXT >C:\\CORV\\X", "x"},
                                                                    {"A>B.TXT", "x"},
                                                                    {"A|B.DOC", "x"},
                                                                    {"-Y.TXT", "x"},
                                                                    {"NUL.TXT", "x"},
                                                                    {"X Y.TXT", "x"},
                                                                    {"*.TXT", "x"},
                                                                    {"%COMSPEC%.TXT", "x"},
                                                                    {"/ETC/READ.ME", "x"},
                                                                    {"GOOD.TXT", "Good line\r\n"},
                                                                    {"COM1.DOC", "x"},
                                                                    {"GOOD.TXT >X.TXT", "x"}};
  WriteZip("UP/HOSTILE.ZIP", members);
  // Files an unchecked name would replace and then delete.
  bbs.WriteFile("EVIL.TXT", "precious");
  bbs.WriteFile("EVIL2.TXT", "precious");
  const std::set<std::string> before = AllFiles();
  // Answering 2 first must beep, since GOOD.TXT is the only name that gets a slot. Viewing slot 1
  // must then give "Good line"; the members with similar names hold just "x", so a mix-up would
  // show.
  scripted::PushKeys({'2', 13, '1', 13, key::kTab, key::kEsc, 'q', 13});
  EXPECT_EQ(Call("C:\\UP\\", "HOSTILE.ZIP").marked, "Good line");
  EXPECT_EQ(RowText(Waits().front().page, 5, 22, 35), "│  1.GOOD.TXT      2.             │");
  EXPECT_EQ(scripted::Current().beeps, 1);  // slot 2 is empty
  EXPECT_EQ(AllFiles(), before);
  // AllFiles would not notice an overwritten file, so the contents are compared too.
  EXPECT_EQ(bbs.ReadFile("EVIL.TXT"), "precious");
  EXPECT_EQ(bbs.ReadFile("EVIL2.TXT"), "precious");
  // One level above the drive root, where AllFiles does not look.
  EXPECT_FALSE(std::filesystem::exists(bbs.root() + "/../EVIL.TXT"));
}

}  // namespace
