// The archive API: member lists and member bytes of archives made in the
// tests by zip, 7-Zip, arj and jlha, and of archives written byte by byte
// where no tool at hand writes them (foreign LZH headers, damaged headers).
#include "platform/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/command.h"
#include "support/archive_fixture.h"
#include "support/test_bbs.h"

namespace {

using archive_fixture::LzhMember;
using archive_fixture::MakeLzh;
using archive_fixture::MakeLzhArchive;
using archive_fixture::MakeZip;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// 7-Zip's program: 7z where it is installed under that name, else 7zz.
std::string SevenZip() {
  return Have("7z") ? "7z" : Have("7zz") ? "7zz" : "";
}

// The offset of the ZIP header (local "PK\3\4" or central "PK\1\2") of a member.
std::size_t ZipHeader(const std::string& zip, const std::string& name, bool central) {
  const std::string signature = central ? std::string("PK\1\2", 4) : std::string("PK\3\4", 4);
  const std::size_t nameAt = central ? 46 : 30, lengthAt = central ? 28 : 26;
  for (std::size_t at = zip.find(signature); at != std::string::npos;
       at = zip.find(signature, at + 1))
    if (archive_fixture::GetLe(zip, at + lengthAt, 2) == name.size() &&
        zip.compare(at + nameAt, name.size(), name) == 0)
      return at;
  ADD_FAILURE() << "no header of " << name;
  return 0;
}

// The offset of a member's data in a ZIP without extra fields after the name.
std::size_t ZipData(const std::string& zip, const std::string& name) {
  const std::size_t at = ZipHeader(zip, name, false);
  return at + 30 + name.size() + archive_fixture::GetLe(zip, at + 28, 2);
}

// True when libarchive, which reads only some LZH header kinds, reads the
// first member of an LZH archive.
bool LibarchiveReadsLzh(const std::string& bytes) {
  archive* a = archive_read_new();
  archive_read_support_format_lha(a);
  archive_entry* e = nullptr;
  bool ok = archive_read_open_memory(a, bytes.data(), bytes.size()) == ARCHIVE_OK &&
            archive_read_next_header(a, &e) == ARCHIVE_OK;
  archive_read_free(a);
  return ok;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.MakeDir("UP/src/DOCS");
    bbs.WriteFile("UP/src/FILE_ID.DIZ", "Line one\r\nLine two\r\n");
    bbs.WriteFile("UP/src/README.TXT", "read me\r\n");
    bbs.WriteFile("UP/src/notes.txt", "lower case\r\n");
    bbs.WriteFile("UP/src/PROG.EXE", "MZ");
    bbs.WriteFile("UP/src/DOCS/GUIDE.DOC", "nested\r\n");
  }
  // Runs a shell command inside the source directory of the fixtures.
  void InSource(const std::string& command) {
    ASSERT_EQ(std::system(
                  ("cd '" + bbs.Host("UP/src") + "' && (" + command + ") >/dev/null 2>&1").c_str()),
              0)
        << command;
  }
  ArchiveListing List(ArchiveKind kind, const std::string& relative) {
    return ListArchive(kind, bbs.Host(relative), bbs.s().scratchDir);
  }
  MemberRead Read(ArchiveKind kind, const std::string& relative,
                  const std::vector<std::string>& wanted) {
    MemberRead read = ReadArchiveMember(kind, bbs.Host(relative), wanted, bbs.s().scratchDir);
    EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir)) << relative;
    if (read.error != ArchiveError::none) {
      EXPECT_EQ(read.bytes, "") << relative;
    }
    return read;
  }
  // Every file below the drive root, as relative paths.
  std::set<std::string> AllFiles() const {
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(bbs.root()))
      if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), bbs.root()).string());
    return files;
  }
  TestBbs bbs;
};

using Names = std::vector<std::string>;

// ---- listing and reading ----------------------------------------------------

TEST_F(ArchiveTest, ZipListsEveryRegularMemberAsStoredAndReadsItInAnyCase) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("zip -q -r ../GAME.ZIP FILE_ID.DIZ README.TXT PROG.EXE DOCS notes.txt");
  const std::set<std::string> before = AllFiles();
  const ArchiveListing listing = List(ArchiveKind::zip, "UP/GAME.ZIP");
  EXPECT_EQ(listing.error, ArchiveError::none);
  // The folder entry DOCS/ is left out; a member in a folder keeps its path.
  EXPECT_EQ(listing.names,
            (Names{"FILE_ID.DIZ", "README.TXT", "PROG.EXE", "DOCS/GUIDE.DOC", "notes.txt"}));
  MemberRead read = Read(ArchiveKind::zip, "UP/GAME.ZIP", {"NOTES.TXT"});
  EXPECT_EQ(read.error, ArchiveError::none);
  EXPECT_EQ(read.name, "notes.txt");
  EXPECT_EQ(read.bytes, "lower case\r\n");
  EXPECT_EQ(Read(ArchiveKind::zip, "UP/GAME.ZIP", {"FILE_ID.DIZ"}).bytes,
            "Line one\r\nLine two\r\n");
  // A bare name never reaches into a folder.
  EXPECT_EQ(Read(ArchiveKind::zip, "UP/GAME.ZIP", {"GUIDE.DOC"}).error, ArchiveError::notFound);
  EXPECT_EQ(AllFiles(), before);  // nothing written anywhere
}

TEST_F(ArchiveTest, ArjListingAndExtraction) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  InSource("arj a -i ../GAME.ARJ FILE_ID.DIZ README.TXT PROG.EXE");
  const std::set<std::string> before = AllFiles();
  EXPECT_EQ(List(ArchiveKind::arj, "UP/GAME.ARJ").names,
            (Names{"FILE_ID.DIZ", "README.TXT", "PROG.EXE"}));
  MemberRead read = Read(ArchiveKind::arj, "UP/GAME.ARJ", {"README.TXT"});
  EXPECT_EQ(read.error, ArchiveError::none);
  EXPECT_EQ(read.bytes, "read me\r\n");
  EXPECT_EQ(AllFiles(), before);
}

// The host arj gets its words as an argument vector: a path with blanks,
// quotes and a command substitution is one word, and ARJ_SW is not read.
TEST_F(ArchiveTest, ArjRunsWithoutAShellAndWithoutArjSw) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  bbs.MakeDir("UP/A B'$(touch OOPS)");
  InSource("arj a -i \"../A B'\\$(touch OOPS)/GAME.ARJ\" FILE_ID.DIZ");
  setenv("ARJ_SW", "-x*.DIZ", 1);
  const std::string path = "UP/A B'$(touch OOPS)/GAME.ARJ";
  EXPECT_EQ(List(ArchiveKind::arj, path).names, (Names{"FILE_ID.DIZ"}));
  EXPECT_EQ(Read(ArchiveKind::arj, path, {"FILE_ID.DIZ"}).bytes, "Line one\r\nLine two\r\n");
  unsetenv("ARJ_SW");
  for (const std::string& file : AllFiles())
    EXPECT_NE(std::filesystem::path(file).filename(), "OOPS") << file;
}

// Without the host arj an ARJ archive has no members, and nothing is left.
TEST_F(ArchiveTest, MissingArjGivesNoMembers) {
  bbs.WriteFile("UP/GAME.ARJ", std::string("\x60\xea", 2) + std::string(100, 'x'));
  bbs.MakeDir("EMPTYBIN");
  // arj is taken from the configured absolute path, never looked for on PATH.
  setenv("CORVANTILE_ARJ", bbs.Host("EMPTYBIN/arj").c_str(), 1);
  const ArchiveListing listing = List(ArchiveKind::arj, "UP/GAME.ARJ");
  const MemberRead read = Read(ArchiveKind::arj, "UP/GAME.ARJ", {"FILE_ID.DIZ"});
  EXPECT_FALSE(ArjInstalled());
  unsetenv("CORVANTILE_ARJ");
  EXPECT_EQ(listing.names, Names{});
  EXPECT_EQ(listing.error, ArchiveError::noArchiver);
  EXPECT_NE(read.error, ArchiveError::none);
}

// ---- the choice of one member -----------------------------------------------

struct ChoiceCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> members;
  std::string name;  // the member read, "" for none
  std::string bytes;
};

TEST_F(ArchiveTest, TheFirstFileIdDizElseTheLastDescSdiOfPlainNames) {
  const std::vector<std::string> wanted = {"FILE_ID.DIZ", "DESC.SDI"};
  const std::vector<ChoiceCase> cases = {
      {"FILE_ID.DIZ first", {{"FILE_ID.DIZ", "diz"}, {"DESC.SDI", "sdi"}}, "FILE_ID.DIZ", "diz"},
      {"FILE_ID.DIZ last", {{"DESC.SDI", "sdi"}, {"FILE_ID.DIZ", "diz"}}, "FILE_ID.DIZ", "diz"},
      {"the first of two FILE_ID.DIZ",
       {{"FILE_ID.DIZ", "one"}, {"FILE_ID.DIZ", "two"}},
       "FILE_ID.DIZ",
       "one"},
      {"the last of two DESC.SDI",
       {{"DESC.SDI", "one"}, {"README.TXT", "x"}, {"DESC.SDI", "two"}},
       "DESC.SDI",
       "two"},
      {"a lower-case name", {{"file_id.diz", "lower"}}, "file_id.diz", "lower"},
      {"paths and drives never count",
       {{"SUB/FILE_ID.DIZ", "x"},
        {"SUB\\FILE_ID.DIZ", "x"},
        {"C:FILE_ID.DIZ", "x"},
        {"/FILE_ID.DIZ", "x"},
        {" FILE_ID.DIZ", "x"},
        {"DESC.SDI", "plain"}},
       "DESC.SDI",
       "plain"},
      {"neither", {{"README.TXT", "x"}, {"FILE_ID.TXT", "x"}}, "", ""},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    bbs.WriteFile("UP/C.ZIP", MakeZip(c.members));
    bbs.WriteFile("UP/C.LZH", MakeLzh(c.members));
    for (ArchiveKind kind : {ArchiveKind::zip, ArchiveKind::lzh}) {
      const MemberRead read =
          Read(kind, kind == ArchiveKind::zip ? "UP/C.ZIP" : "UP/C.LZH", wanted);
      // liblhasa gives the names of MS-DOS headers in lower case.
      EXPECT_EQ(UpperCase(read.name), UpperCase(c.name));
      EXPECT_EQ(read.bytes, c.bytes);
      EXPECT_EQ(read.error, c.name.empty() ? ArchiveError::notFound : ArchiveError::none);
    }
  }
  // A stored "../" is refused in a ZIP; liblhasa takes it out of an LZH
  // path, as LHA extracts it, so the member counts under the name that is left.
  const std::vector<std::pair<std::string, std::string>> climbing = {{"../FILE_ID.DIZ", "x"}};
  bbs.WriteFile("UP/C.ZIP", MakeZip(climbing));
  bbs.WriteFile("UP/C.LZH", MakeLzh(climbing));
  EXPECT_EQ(Read(ArchiveKind::zip, "UP/C.ZIP", wanted).error, ArchiveError::notFound);
  EXPECT_EQ(Read(ArchiveKind::lzh, "UP/C.LZH", wanted).name, "file_id.diz");
  // Only 8.3 names in upper case can be wanted: never a path or a pattern.
  bbs.WriteFile("UP/P.ZIP", MakeZip({{"../X.DIZ", "x"}, {"X.DIZ", "x"}, {"sub/x.diz", "x"}}));
  for (const char* bad : {"../X.DIZ", "*.DIZ", "SUB/X.DIZ", "x.diz", "-X.DIZ"})
    EXPECT_EQ(Read(ArchiveKind::zip, "UP/P.ZIP", {bad}).error, ArchiveError::notFound) << bad;
}

TEST_F(ArchiveTest, LowerCaseFileIdDizIsReadByItsStoredName) {
  bbs.MakeDir("UP/src/low");
  bbs.WriteFile("UP/src/low/file_id.diz", "from lower case\r\n");
  std::vector<std::pair<std::string, std::string>> tools = {
      {"zip", "zip -q ../../LOW.ZIP file_id.diz"},
      {"arj", "arj a -y ../../LOW.ARJ file_id.diz"},
      {"jlha", "jlha a ../../LOW.LZH file_id.diz"}};
  for (const auto& [tool, command] : tools) {
    if (!Have(tool)) GTEST_SKIP() << tool << " not installed";
    InSource("cd low && " + command);
  }
  for (const char* name : {"UP/LOW.ZIP", "UP/LOW.ARJ", "UP/LOW.LZH"}) {
    SCOPED_TRACE(name);
    const MemberRead read = Read(KindOfArchive(name), name, {"FILE_ID.DIZ", "DESC.SDI"});
    EXPECT_EQ(read.error, ArchiveError::none);
    EXPECT_EQ(read.name, "file_id.diz");
    EXPECT_EQ(read.bytes, "from lower case\r\n");
  }
}

// arj matches a bare name against members in folders too; the exact stored
// path is asked for, so SUB/FILE_ID.DIZ is never taken for FILE_ID.DIZ.
TEST_F(ArchiveTest, ArjNeverTakesTheMemberOfAFolder) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  bbs.MakeDir("UP/src/SUB");
  bbs.WriteFile("UP/src/SUB/FILE_ID.DIZ", "nested\r\n");
  InSource("arj a -y -r ../NESTED.ARJ SUB/FILE_ID.DIZ README.TXT");
  EXPECT_EQ(List(ArchiveKind::arj, "UP/NESTED.ARJ").names,
            (Names{"SUB/FILE_ID.DIZ", "README.TXT"}));
  EXPECT_EQ(Read(ArchiveKind::arj, "UP/NESTED.ARJ", {"FILE_ID.DIZ"}).error, ArchiveError::notFound);
  // With a FILE_ID.DIZ of its own before the nested one, that one is read.
  InSource("arj a -y ../BOTH.ARJ FILE_ID.DIZ && arj a -y -r ../BOTH.ARJ SUB/FILE_ID.DIZ");
  EXPECT_EQ(List(ArchiveKind::arj, "UP/BOTH.ARJ").names, (Names{"FILE_ID.DIZ", "SUB/FILE_ID.DIZ"}));
  EXPECT_EQ(Read(ArchiveKind::arj, "UP/BOTH.ARJ", {"FILE_ID.DIZ"}).bytes,
            "Line one\r\nLine two\r\n");
}

TEST_F(ArchiveTest, ArjWithMoreThanAThousandMembers) {
  if (!Have("arj")) GTEST_SKIP() << "arj not installed";
  bbs.MakeDir("UP/src/MANY");
  for (int i = 1; i <= 1000; ++i) bbs.WriteFile("UP/src/MANY/F" + std::to_string(i) + ".TXT", "x");
  InSource(
      "cd MANY && arj a -y ../../MANY.ARJ '*.TXT' && cd .. && arj a -y ../MANY.ARJ FILE_ID.DIZ");
  const ArchiveListing listing = List(ArchiveKind::arj, "UP/MANY.ARJ");
  EXPECT_EQ(listing.error, ArchiveError::none);
  ASSERT_EQ(listing.names.size(), 1001u);  // "1000) ..." and "1001) FILE_ID.DIZ" included
  EXPECT_EQ(listing.names.back(), "FILE_ID.DIZ");
  EXPECT_EQ(Read(ArchiveKind::arj, "UP/MANY.ARJ", {"FILE_ID.DIZ", "DESC.SDI"}).bytes,
            "Line one\r\nLine two\r\n");
}

// ---- foreign LZH headers ----------------------------------------------------

// Header kinds libarchive refuses reach liblhasa: an Amiga LhA level-1 header
// with protection bits in the attribute byte, an OS-9/68K level-2 header with
// its extended headers (header CRC, name, permissions, one nobody knows), and
// LArc's -lz5- method in a level-1 header.
TEST_F(ArchiveTest, ForeignLzhHeadersAreRead) {
  const std::string diz = "Amiga and OS-9 archives\r\n";
  struct Case {
    const char* what;
    LzhMember member;
  };
  std::vector<Case> cases = {
      {"Amiga level 1", {"FILE_ID.DIZ", diz, 1, 'A', 0x02, {{0x40, std::string("\x02\x00", 2)}}}},
      {"OS-9/68K level 2",
       {"",
        diz,
        2,
        'K',
        0x00,
        {{0x00, std::string(2, '\0')},
         {0x01, "FILE_ID.DIZ"},
         {0x50, std::string("\xa4\x81", 2)},
         {0x7e, "unknown to both"}}}},
  };
  LzhMember lz5{"FILE_ID.DIZ", diz, 1, 'M'};
  lz5.method = "-lz5-";
  lz5.packed = archive_fixture::Lz5Literals(diz);
  cases.push_back({"-lz5- in a level-1 header", lz5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = MakeLzhArchive({c.member, {"README.TXT", "x"}});
    EXPECT_FALSE(LibarchiveReadsLzh(bytes));
    bbs.WriteFile("UP/FOREIGN.LZH", bytes);
    EXPECT_EQ(UpperCase(List(ArchiveKind::lzh, "UP/FOREIGN.LZH").names.at(0)), "FILE_ID.DIZ");
    const MemberRead read = Read(ArchiveKind::lzh, "UP/FOREIGN.LZH", {"FILE_ID.DIZ"});
    EXPECT_EQ(read.error, ArchiveError::none);
    EXPECT_EQ(read.bytes, diz);
  }
}

// ---- what libarchive warns about or cannot unpack ----------------------------

TEST_F(ArchiveTest, ZipWarningsKeepTheListingAndNeverGiveDamagedBytes) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.WriteFile("UP/src/OTHER.TXT", "other member\r\n");
  InSource("zip -q -0 -X ../PLAIN.ZIP FILE_ID.DIZ OTHER.TXT");
  const std::string plain = bbs.ReadFile("UP/PLAIN.ZIP");
  const std::size_t local = ZipHeader(plain, "FILE_ID.DIZ", false);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int bytes;
    bool readable;
  } cases[] = {
      {"local and central sizes disagree", local + 22, 999, 4, true},
      {"local and central CRCs disagree", local + 14, 0x12345678, 4, false},
      {"an unknown extra field", local + 28, 0, 2, true},
      {"damaged member data", ZipData(plain, "FILE_ID.DIZ") + 3, '#', 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = plain;
    archive_fixture::SetLe(zip, c.at, c.value, c.bytes);
    if (c.at == local + 28) {  // an extra field of an ID nobody knows, after the name
      zip.insert(local + 30 + 11, std::string("\xfe\xca\x02\x00zz", 6));
      archive_fixture::SetLe(zip, local + 28, 6, 2);
      // The central directory moved by the six bytes inserted before it.
      const std::size_t end = zip.rfind(std::string("PK\5\6", 4));
      archive_fixture::SetLe(zip, end + 16, archive_fixture::GetLe(zip, end + 16, 4) + 6, 4);
      const std::size_t other = ZipHeader(zip, "OTHER.TXT", true);
      archive_fixture::SetLe(zip, other + 42, archive_fixture::GetLe(zip, other + 42, 4) + 6, 4);
    }
    bbs.WriteFile("UP/WARN.ZIP", zip);
    EXPECT_EQ(List(ArchiveKind::zip, "UP/WARN.ZIP").names, (Names{"FILE_ID.DIZ", "OTHER.TXT"}));
    const MemberRead diz = Read(ArchiveKind::zip, "UP/WARN.ZIP", {"FILE_ID.DIZ"});
    EXPECT_EQ(diz.error, c.readable ? ArchiveError::none : ArchiveError::unreadable);
    if (c.readable) {
      EXPECT_EQ(diz.bytes, "Line one\r\nLine two\r\n");
    }
    EXPECT_EQ(Read(ArchiveKind::zip, "UP/WARN.ZIP", {"OTHER.TXT"}).bytes, "other member\r\n");
  }
}

TEST_F(ArchiveTest, EncryptedMembersAndUnknownMethodsAreListedButNeverRead) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  bbs.WriteFile("UP/src/OTHER.TXT", "other member\r\n");
  InSource("zip -q -0 -X ../PLAIN.ZIP FILE_ID.DIZ OTHER.TXT");
  InSource("zip -q -P secret ../LOCK.ZIP FILE_ID.DIZ OTHER.TXT");
  struct Case {
    std::string file, member, other;  // other: a member that still reads, "" for none
  };
  std::vector<Case> cases = {{"UP/LOCK.ZIP", "FILE_ID.DIZ", ""}};
  if (!SevenZip().empty()) {
    InSource("head -c 50000 /dev/urandom | base64 > NOISE.TXT");
    InSource(SevenZip() + " a -tzip -pxx -mem=AES256 ../AES.ZIP FILE_ID.DIZ OTHER.TXT");
    // 7-Zip stores the tiny OTHER.TXT and packs the noise with Deflate64.
    InSource(SevenZip() + " a -tzip -mm=Deflate64 ../D64.ZIP NOISE.TXT OTHER.TXT");
    cases.push_back({"UP/AES.ZIP", "FILE_ID.DIZ", ""});
    cases.push_back({"UP/D64.ZIP", "NOISE.TXT", "OTHER.TXT"});
  }
  // Shrink (1), Reduce (2) and Implode (6), which no tool at hand writes: the
  // method fields of a stored member changed.
  const std::string plain = bbs.ReadFile("UP/PLAIN.ZIP");
  for (int method : {1, 2, 6}) {
    std::string zip = plain;
    archive_fixture::SetLe(zip, ZipHeader(zip, "FILE_ID.DIZ", false) + 8, method, 2);
    archive_fixture::SetLe(zip, ZipHeader(zip, "FILE_ID.DIZ", true) + 10, method, 2);
    cases.push_back({"UP/M" + std::to_string(method) + ".ZIP", "FILE_ID.DIZ", "OTHER.TXT"});
    bbs.WriteFile(cases.back().file, zip);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ArchiveListing listing = List(ArchiveKind::zip, c.file);
    EXPECT_EQ(listing.error, ArchiveError::none);
    EXPECT_EQ(listing.names.size(), 2u);
    const MemberRead read = Read(ArchiveKind::zip, c.file, {c.member});
    EXPECT_EQ(read.error, ArchiveError::unreadable);
    EXPECT_EQ(read.name, c.member);
    if (!c.other.empty()) {
      EXPECT_EQ(Read(ArchiveKind::zip, c.file, {c.other}).bytes, "other member\r\n");
    }
  }
}

// ---- damage and bad input ---------------------------------------------------

TEST_F(ArchiveTest, HugeMembersAreCutAtOneMebibyte) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("head -c 20000000 /dev/zero > BIG.TXT && zip -q ../BOMB.ZIP BIG.TXT");
  bbs.WriteFile("UP/BOMB.LZH", MakeLzh({{"BIG.TXT", std::string(3 << 20, 'L')}}));
  for (const char* name : {"UP/BOMB.ZIP", "UP/BOMB.LZH"}) {
    const MemberRead read = Read(KindOfArchive(name), name, {"BIG.TXT"});
    EXPECT_EQ(read.error, ArchiveError::none) << name;
    EXPECT_EQ(read.bytes.size(), kArchiveMemberLimit) << name;
  }
  if (!Have("arj")) return;
  // arj is stopped when it writes more than a member may have.
  InSource("arj a -y ../BOMB.ARJ BIG.TXT");
  EXPECT_EQ(Read(ArchiveKind::arj, "UP/BOMB.ARJ", {"BIG.TXT"}).error, ArchiveError::unreadable);
}

TEST_F(ArchiveTest, TruncatedArchivesKeepTheMembersBeforeTheCut) {
  if (!Have("zip")) GTEST_SKIP() << "zip not installed";
  InSource("head -c 300000 /dev/urandom > NOISE.BIN && zip -q ../CUT.ZIP FILE_ID.DIZ NOISE.BIN");
  const std::string whole = bbs.ReadFile("UP/CUT.ZIP");
  bbs.WriteFile("UP/CUT.ZIP", whole.substr(0, whole.size() / 2));
  const ArchiveListing listing = List(ArchiveKind::zip, "UP/CUT.ZIP");
  EXPECT_NE(listing.error, ArchiveError::none);
  EXPECT_EQ(listing.names.front(), "FILE_ID.DIZ");
  EXPECT_EQ(Read(ArchiveKind::zip, "UP/CUT.ZIP", {"FILE_ID.DIZ"}).bytes,
            "Line one\r\nLine two\r\n");
  EXPECT_NE(Read(ArchiveKind::zip, "UP/CUT.ZIP", {"NOISE.BIN"}).error, ArchiveError::none);
}

TEST_F(ArchiveTest, WhatIsNoArchiveOfItsKindGivesNothing) {
  bbs.WriteFile("UP/src/OTHER.TXT", "x");
  const std::string zip = MakeZip({{"FILE_ID.DIZ", "zip description"}});
  const std::string lzh = MakeLzh({{"FILE_ID.DIZ", "lzh description"}});
  std::string arj;
  if (Have("arj")) {
    InSource("arj a -y ../REAL.ARJ FILE_ID.DIZ");
    arj = bbs.ReadFile("UP/REAL.ARJ");
  }
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"UP/LZH.ZIP", lzh},
      {"UP/ARJ.ZIP", arj},
      {"UP/ZIP.LZH", zip},
      {"UP/ARJ.LZH", arj},
      {"UP/ZIP.ARJ", zip},
      {"UP/LZH.ARJ", lzh},
      {"UP/EMPTY.ZIP", ""},
      {"UP/EMPTY.LZH", ""},
      {"UP/EMPTY.ARJ", ""},
      {"UP/JUNK.ZIP", std::string(5000, 'x')},
      {"UP/TEXT.ARJ", "this is not an archive\r\n"},
      {"UP/SIGN.ZIP", std::string("PK\3\4", 4) + std::string(200, '\xff')},
      {"UP/SIGN.LZH", std::string("\x05\x00-lh5-", 7) + std::string(100, '\xff')},
      {"UP/SIGN.ARJ", std::string("\x60\xea\x26\x00", 4) + std::string(30, '\x11')},
  };
  const std::set<std::string> before = AllFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    bbs.WriteFile(c.file, c.bytes);
    const ArchiveKind kind = KindOfArchive(c.file);
    EXPECT_EQ(List(kind, c.file).names, Names{});
    EXPECT_NE(Read(kind, c.file, {"FILE_ID.DIZ"}).error, ArchiveError::none);
    std::filesystem::remove(bbs.Host(c.file));
  }
  for (const char* missing : {"UP/NONE.ZIP", "UP/NONE.LZH", "UP/NONE.ARJ"}) {
    EXPECT_EQ(List(KindOfArchive(missing), missing).error, ArchiveError::cannotOpen) << missing;
    EXPECT_EQ(Read(KindOfArchive(missing), missing, {"FILE_ID.DIZ"}).error,
              ArchiveError::cannotOpen)
        << missing;
  }
  EXPECT_EQ(AllFiles(), before);
}

// A member whose header claims 4 GiB gives its real bytes or nothing, at once.
TEST_F(ArchiveTest, MembersClaimingFourGibibytes) {
  std::string zip = MakeZip({{"FILE_ID.DIZ", "claims 4 GiB"}, {"OTHER.TXT", "x"}});
  archive_fixture::SetLe(zip, ZipHeader(zip, "FILE_ID.DIZ", true) + 24, 0xFFFFFFFF, 4);
  bbs.WriteFile("UP/HUGE.ZIP", zip);
  LzhMember claim{"FILE_ID.DIZ", "claims 4 GiB"};
  claim.claimedLength = 0xFFFFFFFF;
  bbs.WriteFile("UP/HUGE.LZH", MakeLzhArchive({claim, {"OTHER.TXT", "x"}}));
  for (const char* name : {"UP/HUGE.ZIP", "UP/HUGE.LZH"}) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    const MemberRead read = Read(KindOfArchive(name), name, {"FILE_ID.DIZ"});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              TimeLimit(1.0));
    if (read.error == ArchiveError::none) {
      EXPECT_EQ(read.bytes, "claims 4 GiB");
    }
    EXPECT_EQ(Read(KindOfArchive(name), name, {"OTHER.TXT"}).bytes, "x");
  }
}

TEST_F(ArchiveTest, TenThousandMembersAreListedQuickly) {
  std::vector<std::pair<std::string, std::string>> members;
  for (int i = 0; i < 10000; ++i) members.push_back({"F" + std::to_string(i) + ".TXT", "x"});
  members.push_back({"FILE_ID.DIZ", "the last member"});
  bbs.WriteFile("UP/MANY.LZH", MakeLzh(members));
  bbs.WriteFile("UP/MANY.ZIP", MakeZip(members));
  std::vector<std::string> archives = {"UP/MANY.ZIP", "UP/MANY.LZH"};
  if (Have("arj")) {
    bbs.MakeDir("UP/src/MANY");
    for (int i = 0; i < 10000; ++i)
      bbs.WriteFile("UP/src/MANY/F" + std::to_string(i) + ".TXT", "x");
    bbs.WriteFile("UP/src/MANY/FILE_ID.DIZ", "the last member");
    InSource("cd MANY && arj a -y ../../MANY.ARJ '*.TXT' && arj a -y ../../MANY.ARJ FILE_ID.DIZ");
    archives.push_back("UP/MANY.ARJ");
  }
  for (const std::string& name : archives) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(List(KindOfArchive(name), name).names.size(), 10001u);
    EXPECT_EQ(Read(KindOfArchive(name), name, {"FILE_ID.DIZ", "DESC.SDI"}).bytes,
              "the last member");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              TimeLimit(3.0));
  }
}

TEST(CommandLineTest, SplitsWordsAndRedirection) {
  CommandLine c = ParseCommandLine("ARJ v -& -jv C:\\UP\\A.ARJ  FILE_ID.DIZ DESC.SDI >CVTEMP.FIL");
  EXPECT_EQ(c.words, (std::vector<std::string>{"ARJ", "v", "-&", "-jv", "C:\\UP\\A.ARJ",
                                               "FILE_ID.DIZ", "DESC.SDI"}));
  EXPECT_EQ(c.outputTo, "CVTEMP.FIL");
  c = ParseCommandLine("PKUNZIP A.ZIP X -@CVTEMP.FIL > NUL");
  EXPECT_EQ(c.outputTo, "NUL");
  EXPECT_EQ(c.words.back(), "-@CVTEMP.FIL");
}

// Archiver command lines are no command of the interpreter any more.
TEST(CommandLineTest, ArchiverCommandsAreRefused) {
  TestBbs bbs;
  bbs.WriteFile("UP/GAME.ZIP", MakeZip({{"FILE_ID.DIZ", "x"}}));
  EXPECT_NE(RunDosCommand(bbs.s().dos, "PKUNZIP C:\\UP\\GAME.ZIP FILE_ID.DIZ -@CVTEMP.FIL >NUL"),
            0);
  EXPECT_FALSE(bbs.Exists("CORV/CVTEMP.FIL"));
}

}  // namespace
