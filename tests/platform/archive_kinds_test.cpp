// The archive kinds read through libarchive besides ZIP (7z, RAR, tar plain
// and compressed by gzip, bzip2 and xz), made in the tests by 7z, rar, tar,
// gzip, bzip2 and xz; the kind told by a file's first bytes; the member
// places taken (the root, one top-level folder) and the limits a read meets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/archive_readers.h"
#include "support/archive_fixture.h"
#include "support/hostile_tree.h"
#include "support/test_bbs.h"

namespace {

const std::vector<std::string> kWanted = {"FILE_ID.DIZ", "DESC.SDI"};

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// 7-Zip's program: 7z where it is installed under that name, else 7zz.
std::string SevenZip() {
  return Have("7z") ? "7z" : Have("7zz") ? "7zz" : "";
}

bool Installed(const std::string& tool) {
  return tool == "7z" ? !SevenZip().empty() : Have(tool);
}

// One archiver: the tool it needs and the command that packs the current
// directory's contents into OUT (a path given to the shell as "$OUT", 7-Zip
// as "$SEVENZIP").
struct Format {
  const char* what;
  const char* tool;
  const char* pack;
  ArchiveKind kind;
};

const Format kFormats[] = {
    {"7z", "7z", "\"$SEVENZIP\" a -t7z \"$OUT\" .", ArchiveKind::sevenZip},
    {"RAR", "rar", "rar a -r \"$OUT\" .", ArchiveKind::rar},
    {"tar", "tar", "tar -cf \"$OUT\" *", ArchiveKind::tar},
    {"tar.gz", "gzip", "tar -cf - * | gzip -c > \"$OUT\"", ArchiveKind::tar},
    {"tar.bz2", "bzip2", "tar -cf - * | bzip2 -c > \"$OUT\"", ArchiveKind::tar},
    {"tar.xz", "xz", "tar -cf - * | xz -c > \"$OUT\"", ArchiveKind::tar},
    {"tar of ./", "tar", "tar -cf \"$OUT\" .", ArchiveKind::tar},
};

class ArchiveKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { bbs.MakeDir("UP"); }
  // Packs the files (relative paths and bytes) with the format into the
  // host file of relative (below the drive root); false when its tool is missing.
  bool Pack(const Format& format, const std::vector<std::pair<std::string, std::string>>& files,
            const std::string& relative) {
    if (!Installed(format.tool)) return false;
    const std::string src = bbs.Host("src");
    std::filesystem::remove_all(src);
    std::filesystem::remove(bbs.Host(relative));
    for (const auto& [path, bytes] : files) {
      std::filesystem::create_directories(std::filesystem::path(src + "/" + path).parent_path());
      bbs.WriteFile("src/" + path, bytes);
    }
    const std::string command = "cd '" + src + "' && OUT='" + bbs.Host(relative) +
                                "' && SEVENZIP='" + SevenZip() + "' && (" + format.pack +
                                ") >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << format.what;
    return true;
  }
  MemberRead Read(ArchiveKind kind, const std::string& relative,
                  const std::vector<std::string>& wanted = kWanted) {
    return ReadArchiveMember(kind, bbs.Host(relative), wanted, bbs.s().scratchDir);
  }
  ArchiveKind Kind(const std::string& relative) {
    return KindOfArchiveFile(bbs.Host(relative), relative);
  }
  TestBbs bbs;
};

// Where the description lies, and whether it is taken.
struct PlaceCase {
  const char* path;
  bool taken;
};

TEST_F(ArchiveKindsTest, EachFormatGivesItsDescriptionAtTheRootOrInOneFolderOnly) {
  const PlaceCase places[] = {
      {"FILE_ID.DIZ", true}, {"GAME-1.2/FILE_ID.DIZ", true}, {"GAME/DOCS/FILE_ID.DIZ", false}};
  for (const Format& format : kFormats) {
    for (const PlaceCase& place : places) {
      SCOPED_TRACE(std::string(format.what) + " " + place.path);
      const std::vector<std::pair<std::string, std::string>> files = {
          {"GAME/README.TXT", "read me\r\n"}, {place.path, "Game 1.2\r\n+levels\r\n"}};
      if (!Pack(format, files, "UP/RELEASE.BIN")) {
        std::cout << "[  SKIPPED ] " << format.tool << " not installed: no " << format.what
                  << " archive made\n";
        break;
      }
      // The name says nothing: the bytes tell the kind.
      ASSERT_EQ(Kind("UP/RELEASE.BIN"), format.kind);
      const MemberRead read = Read(format.kind, "UP/RELEASE.BIN");
      if (place.taken) {
        EXPECT_EQ(read.error, ArchiveError::none);
        EXPECT_EQ(read.bytes, "Game 1.2\r\n+levels\r\n");
        EXPECT_FALSE(read.limits.Any());
      } else {
        EXPECT_EQ(read.error, ArchiveError::notFound);
        EXPECT_EQ(read.bytes, "");
        EXPECT_EQ(PlacedMemberName(format.kind, read.limits.tooDeep), "");
        EXPECT_TRUE(read.limits.tooDeep.ends_with("GAME/DOCS/FILE_ID.DIZ")) << read.limits.tooDeep;
      }
      // The viewer's listing shows the folder member under its placed name.
      const ArchiveListing listing =
          ListArchive(format.kind, bbs.Host("UP/RELEASE.BIN"), bbs.s().scratchDir);
      EXPECT_EQ(listing.error, ArchiveError::none);
      EXPECT_EQ(listing.names.size(), 2u);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir));
}

TEST_F(ArchiveKindsTest, TheRootMemberAndTheRankOfNamesDecideAsInZip) {
  const Format& tar = kFormats[2];
  // FILE_ID.DIZ in the folder beats DESC.SDI at the root; a root FILE_ID.DIZ
  // met first beats a folder one met later.
  if (!Pack(tar, {{"DESC.SDI", "sdi"}, {"TOP/FILE_ID.DIZ", "folder diz"}}, "UP/A.TAR"))
    GTEST_SKIP() << "tar not installed";
  EXPECT_EQ(Read(ArchiveKind::tar, "UP/A.TAR").bytes, "folder diz");
  Pack(tar, {{"FILE_ID.DIZ", "root diz"}, {"TOP/FILE_ID.DIZ", "folder diz"}}, "UP/B.TAR");
  EXPECT_EQ(Read(ArchiveKind::tar, "UP/B.TAR").bytes, "root diz");
}

TEST_F(ArchiveKindsTest, TheBytesTellTheKindWhateverTheName) {
  const Format& sevenZip = kFormats[0];
  if (!Pack(sevenZip, {{"FILE_ID.DIZ", "seven"}}, "UP/SEVEN.ZIP"))
    GTEST_SKIP() << "7z not installed";
  Pack(kFormats[3], {{"FILE_ID.DIZ", "gzip tar"}}, "UP/TARBALL");
  bbs.WriteFile("UP/ZIPPED.7Z", archive_fixture::MakeZip({{"FILE_ID.DIZ", "zip"}}));
  bbs.WriteFile("UP/LHA.TXT", archive_fixture::MakeLzh({{"FILE_ID.DIZ", "lzh"}}));
  struct Case {
    const char* file;
    ArchiveKind kind;
    const char* bytes;
  } cases[] = {{"UP/SEVEN.ZIP", ArchiveKind::sevenZip, "seven"},
               {"UP/TARBALL", ArchiveKind::tar, "gzip tar"},
               {"UP/ZIPPED.7Z", ArchiveKind::zip, "zip"},
               {"UP/LHA.TXT", ArchiveKind::lzh, "lzh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Kind(c.file), c.kind);
    EXPECT_EQ(Read(c.kind, c.file).bytes, c.bytes);
  }
  // Where the bytes show nothing, or there are none, the name decides.
  bbs.WriteFile("UP/JUNK.RAR", "no archive at all");
  bbs.WriteFile("UP/JUNK.TXT", "no archive at all");
  EXPECT_EQ(Kind("UP/JUNK.RAR"), ArchiveKind::rar);
  EXPECT_NE(Read(ArchiveKind::rar, "UP/JUNK.RAR").error, ArchiveError::none);
  EXPECT_EQ(Kind("UP/JUNK.TXT"), ArchiveKind::none);
  EXPECT_EQ(Kind("UP/MISSING.TGZ"), ArchiveKind::tar);
  EXPECT_EQ(Kind("UP/MISSING.TXT"), ArchiveKind::none);
}

TEST(ArchiveNamesTest, KindsByExtensionAndPlacedNames) {
  const std::pair<const char*, ArchiveKind> names[] = {
      {"GAME.ZIP", ArchiveKind::zip},        {"game.lzh", ArchiveKind::lzh},
      {"GAME.ARJ", ArchiveKind::arj},        {"GAME.7Z", ArchiveKind::sevenZip},
      {"GAME.RAR", ArchiveKind::rar},        {"GAME.TAR", ArchiveKind::tar},
      {"GAME.TGZ", ArchiveKind::tar},        {"GAME.GZ", ArchiveKind::tar},
      {"GAME.BZ2", ArchiveKind::tar},        {"GAME.TBZ", ArchiveKind::tar},
      {"game.xz", ArchiveKind::tar},         {"GAME.TXZ", ArchiveKind::tar},
      {"GAME.EXE", ArchiveKind::none},       {"ZIP", ArchiveKind::none},
      {"UP/GAME.7Z", ArchiveKind::sevenZip}, {"A.ZIP/README", ArchiveKind::none}};
  for (const auto& [name, kind] : names) EXPECT_EQ(KindOfArchive(name), kind) << name;

  const std::tuple<ArchiveKind, const char*, const char*> places[] = {
      {ArchiveKind::tar, "FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::tar, "./FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::tar, "GAME/FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::tar, "./GAME/FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::sevenZip, "GAME/FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::rar, "GAME/FILE_ID.DIZ", "FILE_ID.DIZ"},
      {ArchiveKind::tar, "GAME/DOCS/FILE_ID.DIZ", ""},
      {ArchiveKind::tar, "../FILE_ID.DIZ", ""},
      {ArchiveKind::tar, "/FILE_ID.DIZ", ""},
      {ArchiveKind::tar, ".//FILE_ID.DIZ", ""},
      {ArchiveKind::zip, "GAME/FILE_ID.DIZ", ""},
      {ArchiveKind::lzh, "GAME/FILE_ID.DIZ", ""},
      {ArchiveKind::arj, "GAME/FILE_ID.DIZ", ""},
      {ArchiveKind::zip, "./FILE_ID.DIZ", ""},
  };
  for (const auto& [kind, stored, placed] : places)
    EXPECT_EQ(PlacedMemberName(kind, stored), placed) << stored;
}

TEST_F(ArchiveKindsTest, LimitsMetAreReported) {
  const Format& gzipTar = kFormats[3];
  // A member over the limit is cut; one of exactly the limit is not.
  if (!Pack(gzipTar, {{"FILE_ID.DIZ", std::string(kArchiveMemberLimit + 1, 'x')}}, "UP/BIG.TGZ"))
    GTEST_SKIP() << "gzip not installed";
  MemberRead read = Read(ArchiveKind::tar, "UP/BIG.TGZ");
  EXPECT_EQ(read.error, ArchiveError::none);
  EXPECT_EQ(read.bytes.size(), kArchiveMemberLimit);
  EXPECT_TRUE(read.limits.memberCut);
  Pack(gzipTar, {{"FILE_ID.DIZ", std::string(kArchiveMemberLimit, 'x')}}, "UP/EVEN.TGZ");
  read = Read(ArchiveKind::tar, "UP/EVEN.TGZ");
  EXPECT_EQ(read.bytes.size(), kArchiveMemberLimit);
  EXPECT_FALSE(read.limits.Any());
  // A pass stopped at its bound on members says so.
  Pack(gzipTar, {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"FILE_ID.DIZ", "late"}},
       "UP/MANY.TGZ");
  archive_detail::SetMemberCountLimit(3);
  read = Read(ArchiveKind::tar, "UP/MANY.TGZ");
  archive_detail::SetMemberCountLimit(1 << 20);
  EXPECT_EQ(read.error, ArchiveError::notFound);
  EXPECT_TRUE(read.limits.tooManyMembers);
  EXPECT_EQ(Read(ArchiveKind::tar, "UP/MANY.TGZ").bytes, "late");
}

TEST_F(ArchiveKindsTest, AFifoInAnArchivesPlaceIsRefusedAtOnce) {
  hostile::HostileTree tree(bbs);
  tree.Fifo("UP/GAME.7Z");
  tree.Fifo("UP/GAME.TGZ");
  for (const char* fifo : {"UP/GAME.7Z", "UP/GAME.TGZ"}) {
    SCOPED_TRACE(fifo);
    const std::string host = bbs.Host(fifo);
    const std::string scratch = bbs.s().scratchDir;
    int status = -1;
    EXPECT_TRUE(hostile::FinishesWithin(
        5,
        [&] {
          const ArchiveKind kind = KindOfArchiveFile(host, fifo);
          const MemberRead read = ReadArchiveMember(kind, host, kWanted, scratch);
          return kind != ArchiveKind::none && read.error == ArchiveError::cannotOpen ? 0 : 1;
        },
        &status));
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
