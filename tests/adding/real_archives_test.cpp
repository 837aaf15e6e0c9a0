// The description import on archives made by the real archivers (Info-ZIP,
// 7-Zip, arj, jlha for LHA levels 0-2 and methods -lh0- to -lh7-, tar with
// gzip, bzip2 and xz, rar where it is installed), made by
// make_real_archives.sh beside this test, and on damaged copies of each.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <span>

#include "adding/description_import_lines.h"
#include "jobs/adding/new_file_entry.h"
#include "support/test_bbs.h"

namespace {

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The description the script's FILE_ID.DIZ gives: line 1 cut to 45, a "+"
// before lines 2 to 11 that lack one, an empty line 4 as "+", lines 12-14 left.
std::string Description(const std::vector<std::string>& lines) {
  std::string d(512, ' ');
  for (std::size_t i = 0; i < lines.size(); ++i) d.replace(45 * i, lines[i].size(), lines[i]);
  return d;
}
const std::string kDiz =
    Description({"CORVANTILE TEST ARCHIVE: a first line of sixt", "+Utilities for DOS",
                 "+Already plus", "+", "+A fifth line of fifty characters, cut after", "+Line 6",
                 "+Line 7", "+Line 8", "+Line 9", "+Line 10", "+Line 11"});
const std::string kSdi = Description({"From DESC.SDI"});
// FILE_ID.ANS without its escape sequences, its CP437 letters and blocks kept.
const std::string kAns = Description({"ANSI \x82t\x82 \xb0\xb1\xb2", "+art"});
const std::string kNone(512, ' ');

struct RealArchive {
  const char* file;
  const char* tool;
  const std::string* description;
};

// One row per archive: what its import must give.
const RealArchive kArchives[] = {
    {"IZDEFL.ZIP", "zip", &kDiz},   {"IZSTORE.ZIP", "zip", &kDiz},  {"IZSDI.ZIP", "zip", &kSdi},
    {"IZNONE.ZIP", "zip", &kNone},  {"IZCRYPT.ZIP", "zip", &kNone}, {"IZLOWER.ZIP", "zip", &kDiz},
    {"7ZDEFL.ZIP", "7z", &kDiz},    {"7ZBZIP2.ZIP", "7z", &kDiz},   {"7ZLZMA.ZIP", "7z", &kDiz},
    {"7ZDEF64.ZIP", "7z", &kNone},  {"7ZAES.ZIP", "7z", &kNone},    {"ARJM1.ARJ", "arj", &kDiz},
    {"ARJM4.ARJ", "arj", &kDiz},    {"ARJSTORE.ARJ", "arj", &kDiz}, {"ARJSDI.ARJ", "arj", &kSdi},
    {"ARJNONE.ARJ", "arj", &kNone}, {"ARJLOWER.ARJ", "arj", &kDiz}, {"L0LH0.LZH", "jlha", &kDiz},
    {"L0LH5.LZH", "jlha", &kDiz},   {"L1LH5.LZH", "jlha", &kDiz},   {"L1LH6.LZH", "jlha", &kDiz},
    {"L2LH7.LZH", "jlha", &kDiz},   {"L2LH0.LZH", "jlha", &kDiz},   {"L2SDI.LZH", "jlha", &kSdi},
    {"L1NONE.LZH", "jlha", &kNone}, {"L1LOWER.LZH", "jlha", &kDiz},
};

// Today's release archives: 7z, tar plain and compressed, RAR; the
// description at the root, in one top-level folder, two folders down (not
// taken); FILE_ID.ANS alone; a 7z under a ZIP name, a tar.gz without an extension.
const RealArchive kReleaseArchives[] = {
    {"SZROOT.7Z", "7z", &kDiz},      {"SZSDI.7Z", "7z", &kSdi},
    {"SZFOLDER.7Z", "7z", &kDiz},    {"SZDEEP.7Z", "7z", &kNone},
    {"SZANSI.7Z", "7z", &kAns},      {"SEVEN.ZIP", "7z", &kDiz},
    {"TROOT.TAR", "tar", &kDiz},     {"TFOLDER.TAR", "tar", &kDiz},
    {"TDEEP.TAR", "tar", &kNone},    {"TANSI.TAR", "tar", &kAns},
    {"TGROOT.TGZ", "gzip", &kDiz},   {"TGFOLDER.TGZ", "gzip", &kDiz},
    {"TGDEEP.TGZ", "gzip", &kNone},  {"RELEASE", "gzip", &kDiz},
    {"TBROOT.TBZ", "bzip2", &kDiz},  {"TBFOLDER.TBZ", "bzip2", &kDiz},
    {"TBDEEP.TBZ", "bzip2", &kNone}, {"TXROOT.TXZ", "xz", &kDiz},
    {"TXFOLDER.TXZ", "xz", &kDiz},   {"TXDEEP.TXZ", "xz", &kNone},
    {"RROOT.RAR", "rar", &kDiz},     {"RFOLDER.RAR", "rar", &kDiz},
    {"RDEEP.RAR", "rar", &kNone},
};

bool ToolInstalled(const std::string& tool) {
  return tool == "7z" ? Have("7z") || Have("7zz") : Have(tool);
}

class RealArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({});
    bbs.StartCycle();
    bbs.MakeDir("UP");
    const std::string script = std::string(CORVANTILE_TESTS_DIR) + "/adding/make_real_archives.sh";
    ASSERT_EQ(std::system(("bash '" + script + "' '" + bbs.Host("UP") + "'").c_str()), 0);
  }
  // The archives of the table that this machine's archivers made.
  std::vector<RealArchive> Made() {
    std::vector<RealArchive> made;
    if (!Have("rar")) std::cout << "[  SKIPPED ] rar not installed: no RAR archives made\n";
    using Table = std::span<const RealArchive>;
    for (Table table : {Table(kArchives), Table(kReleaseArchives)})
      for (const RealArchive& a : table) {
        if (!ToolInstalled(a.tool)) continue;
        EXPECT_TRUE(bbs.Exists(std::string("UP/") + a.file)) << a.file;
        made.push_back(a);
      }
    return made;
  }
  // Imports UP\<name>; nothing may be left in the scratch directory or beside
  // the program, and no archive may take long.
  std::string Import(const std::string& name) {
    NewFileEntry entry;
    entry.name = PadRight(name, 12);
    std::string buffer(512, ' ');
    const auto start = std::chrono::steady_clock::now();
    ImportArchiveDescription(bbs.s(), entry, "C:\\UP\\", buffer);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              TimeLimit(2.0))
        << name;
    EXPECT_TRUE(std::filesystem::is_empty(bbs.s().scratchDir)) << name;
    EXPECT_FALSE(bbs.Exists("CORV/CVTEMP.FIL")) << name;
    return buffer;
  }
  TestBbs bbs;
};

TEST_F(RealArchiveTest, EachArchiveGivesItsDescriptionOrNone) {
  for (const RealArchive& a : Made()) EXPECT_EQ(Import(a.file), *a.description) << a.file;
}

// Damaged copies: cut short, bytes overwritten, the signature followed by
// junk. Each gives the archive's own description or none, soon.
TEST_F(RealArchiveTest, DamagedCopiesGiveTheRightTextOrNone) {
  std::mt19937 random(15);
  auto junk = [&](std::size_t n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  int described = 0, damaged = 0;
  for (const RealArchive& a : Made()) {
    const std::string whole = bbs.ReadFile(std::string("UP/") + a.file);
    const std::size_t n = whole.size();
    const std::size_t signature = std::string(a.file).ends_with(".LZH") ? 7 : 4;
    // The bytes from at on replaced, as far as the archive reaches.
    auto overwritten = [&](std::size_t at, const std::string& bytes) {
      std::string copy = whole;
      copy.replace(at, std::min(bytes.size(), n - at), bytes.substr(0, n - at));
      return copy;
    };
    const std::vector<std::string> copies = {
        whole.substr(0, n / 2),
        whole.substr(0, n - 10),
        whole.substr(0, 30),
        overwritten(n / 8, "####"),
        overwritten(n / 3, std::string(64, '\xff')),
        overwritten(n / 2, junk(32)),
        overwritten(signature, junk(n - signature)),
    };
    for (std::size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE(std::string(a.file) + " copy " + std::to_string(i));
      const std::string file = a.file;
      const std::string name =
          "DAMAGED" + (file.rfind('.') == std::string::npos ? "" : file.substr(file.rfind('.')));
      bbs.WriteFile("UP/" + name, copies[i]);
      const std::string d = Import(name);
      EXPECT_TRUE(d == *a.description || d == kNone) << d;
      ++damaged;
      if (d != kNone) ++described;
    }
  }
  // Damage after the description member leaves it readable in some copies.
  if (damaged > 0) {
    EXPECT_GT(described, 0);
  }
}

}  // namespace
