// corvantile import killed (SIGKILL) at several points of its appending,
// then another command: the command first mends what the kill left, so
// every file of the area is in the database exactly once and the check
// finds the database sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crash_harness.h"
#include "store/records.h"

namespace {

constexpr int kUploads = 3000;
const double kKillPoints[] = {0.03, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9};

// Names whose first four characters differ and contents that differ, so
// that no duplicate check, by name or by content, slows the import or logs.
std::string UploadName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d.TXT", i);
  return name;
}

// An area whose directory holds the uploads, and no database yet.
void MakeBbs(TestBbs& bbs) {
  bbs.WriteConfig();
  bbs.WriteAreas({{"Uploads", "C:\\FILES\\UP\\FILES.BBS", "C:\\FILES\\UP\\", '0'}});
  bbs.MakeDir("FILES/UP");
  for (int i = 1; i <= kUploads; ++i)
    bbs.WriteFile("FILES/UP/" + UploadName(i), "upload " + UploadName(i));
}

// How many records in use hold each name.
std::map<std::string, int> NamesInUse(const crash::Tree& tree) {
  const auto found = tree.find("CORV/CORVDATA.BBS");
  std::map<std::string, int> names;
  if (found == tree.end()) return names;
  const std::string& master = found->second;
  for (std::size_t at = 0; at + kMasterLength <= master.size(); at += kMasterLength) {
    const std::string name = master.substr(at + kMasterNameOffset, 12);
    if (!IsDeletedName(name)) ++names[name];
  }
  return names;
}

TEST(ImportKill, ACommandAfterAKilledImportLeavesEveryFileOnce) {
  const auto import = [](TestBbs& bbs) {
    return [&bbs](State&) { crash::RunCorvantileHere(bbs, {"import", "--quiet"}); };
  };
  double duration;
  {
    TestBbs bbs;
    MakeBbs(bbs);
    crash::ChildResult whole = crash::RunInChild(bbs, import(bbs), std::nullopt);
    ASSERT_EQ(whole.exitStatus, 0);
    duration = whole.seconds;
  }
  int killed = 0;
  for (double point : kKillPoints) {
    SCOPED_TRACE("killed " + std::to_string(point * duration) + " s into appending");
    TestBbs bbs;
    MakeBbs(bbs);
    // The kills count from the first description written: the appending,
    // most of the run but not all of it.
    killed +=
        crash::RunInChild(bbs, import(bbs), point * duration / 2, bbs.Host("CORV/DESCFILE.BBS"))
            .killed;
    // Any command mends; the next import then adds only what is missing.
    EXPECT_EQ(crash::RunCorvantile(bbs, {"sort"}).status, 0);
    EXPECT_EQ(crash::RunCorvantile(bbs, {"import"}).status, 0);
    const std::map<std::string, int> names = NamesInUse(crash::ReadTree(bbs.root()));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kUploads));
    for (const auto& [name, copies] : names) EXPECT_EQ(copies, 1) << name;
    const crash::CommandResult check = crash::RunCorvantile(bbs, {"check"});
    EXPECT_EQ(check.status, 0) << check.log;
  }
  // On a loaded machine a late kill may find the import done; most must land.
  EXPECT_GE(killed, 4) << "too few kills landed while the import was appending";
  std::cout << "import of " << kUploads << " uploads: " << duration << " s, killed in " << killed
            << " of " << std::size(kKillPoints) << " runs\n";
}

}  // namespace
