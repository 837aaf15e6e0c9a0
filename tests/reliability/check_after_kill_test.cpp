// corvantile check --repair after a sort that compacts was killed (SIGKILL)
// at several points of its run: whatever the kill left, the repair leaves
// every record that was in use in use exactly once, with its description,
// and an index that shows each of them once; a second check finds nothing
// but what the synthetic BBS lacks on purpose (the files themselves).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "crash_harness.h"
#include "maintenance/sort_window.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"

namespace {

constexpr int kFiles = 20000;
// Many deleted records, so that compacting is most of the sort's run and
// the kills land in it: every one of them moves a record from the end.
constexpr int kDeletedPercent = 30;
const double kKillPoints[] = {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.7};

// The synthetic BBS of the test, made once.
const std::string& TemplateRoot() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "cvkill.XXXXXX").string();
    std::string made = mkdtemp(pattern.data());
    SyntheticOptions options;
    options.files = kFiles;
    options.areas = 40;
    options.deletedPercent = kDeletedPercent;
    options.newFiles = options.newZips = options.knownIncoming = 0;
    MakeSyntheticBbs(made, options);
    return made;
  }();
  return root;
}

// Records in use as (master, description) bytes, with how often each is in use.
std::map<std::string, int> RecordsInUse(const crash::Tree& tree) {
  const std::string& master = tree.at("CORV/CORVDATA.BBS");
  const std::string& descriptions = tree.at("CORV/DESCFILE.BBS");
  std::map<std::string, int> inUse;
  for (std::size_t n = 0; (n + 1) * kMasterLength <= master.size(); ++n) {
    std::string m = master.substr(n * kMasterLength, kMasterLength);
    if (IsDeletedName(m.substr(kMasterNameOffset, 12))) continue;
    ++inUse[m + descriptions.substr(n * kDescriptionLength, kDescriptionLength)];
  }
  return inUse;
}

// The repaired records are the original ones, each once.
void ExpectSameRecords(const std::map<std::string, int>& original,
                       const std::map<std::string, int>& repaired) {
  int lost = 0, twice = 0, unknown = 0;
  for (const auto& [record, count] : original) {
    auto found = repaired.find(record);
    if (found == repaired.end())
      ++lost;
    else if (found->second != 1)
      ++twice;
  }
  for (const auto& [record, count] : repaired) unknown += original.count(record) == 0;
  EXPECT_EQ(lost, 0) << "records in use before, not after";
  EXPECT_EQ(twice, 0) << "records in use more than once";
  EXPECT_EQ(unknown, 0) << "records in use after that were not before";
}

// Every record in use has exactly one index entry, of its name.
void ExpectEachRecordIndexedOnce(const crash::Tree& tree) {
  const std::string& master = tree.at("CORV/CORVDATA.BBS");
  const std::string& index = tree.at("CORV/CORVDATA.IDX");
  std::map<std::int32_t, int> entries;
  for (std::size_t k = 0; (k + 1) * kIndexLength <= index.size(); ++k) {
    auto m = GetInt32(reinterpret_cast<const std::uint8_t*>(index.data()) + k * kIndexLength +
                      kIndexMasterOffset);
    ASSERT_GE(m, 1);
    ASSERT_LE(static_cast<std::size_t>(m) * kMasterLength, master.size());
    ASSERT_EQ(index.compare(k * kIndexLength + kIndexNameOffset, 12, master,
                            (m - 1) * kMasterLength + kMasterNameOffset, 12),
              0)
        << "entry " << k + 1;
    ++entries[m];
  }
  for (std::size_t n = 1; n * kMasterLength <= master.size(); ++n) {
    if (IsDeletedName(master.substr((n - 1) * kMasterLength + kMasterNameOffset, 12))) continue;
    EXPECT_EQ(entries[static_cast<std::int32_t>(n)], 1) << "record " << n;
  }
}

// The report of a check holds only lines about files missing from disk
// (the synthetic BBS has none of its files), the per-area counts and the summary.
void ExpectOnlyMissingFiles(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    bool missing = line.find(" is missing from ") != std::string::npos;
    bool summary = line.starts_with("check: ");
    // The killed job's temporary file, told until that job runs again.
    bool leftover = line.find(" (*.cvtmp) left in ") != std::string::npos;
    EXPECT_TRUE(missing || summary || leftover) << line;
  }
}

TEST(CheckAfterKill, RepairKeepsEveryRecordOnceAfterAnInterruptedCompaction) {
  const auto job = [](State& s) {
    s.screens.sortPending = true;
    SortMasterFile(s);
  };
  double duration;
  std::map<std::string, int> original;
  {
    TestBbs bbs;
    crash::CopyTemplate(TemplateRoot(), bbs);
    original = RecordsInUse(crash::ReadTree(bbs.root()));
    crash::ChildResult whole = crash::RunInChild(bbs, job, std::nullopt);
    ASSERT_EQ(whole.exitStatus, 0);
    duration = whole.seconds;
  }
  int copiesSeen = 0;
  for (double point : kKillPoints) {
    SCOPED_TRACE("killed after " + std::to_string(point * duration) + " s");
    TestBbs bbs;
    crash::CopyTemplate(TemplateRoot(), bbs);
    crash::RunInChild(bbs, job, point * duration);
    copiesSeen += RecordsInUse(crash::ReadTree(bbs.root())) != original;

    crash::CommandResult repair = crash::RunCorvantile(bbs, {"check", "--repair"});
    EXPECT_NE(repair.status, 0);  // the files are missing, at least
    const crash::Tree repaired = crash::ReadTree(bbs.root());
    ExpectSameRecords(original, RecordsInUse(repaired));
    ExpectEachRecordIndexedOnce(repaired);
    ExpectOnlyMissingFiles(crash::RunCorvantile(bbs, {"check"}).log);
  }
  std::cout << "compacting " << kFiles << " records: " << duration << " s, copies left by "
            << copiesSeen << " of " << std::size(kKillPoints) << " kills\n";
}

}  // namespace
