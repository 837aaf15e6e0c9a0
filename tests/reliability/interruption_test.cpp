// Killing the program (SIGKILL) while a job writes the data files: each job
// runs in a child process on a 20,000-record BBS and is killed at several
// points of its run. Afterwards no record in use may be lost, every file
// rewritten whole must be its old or its new version, and a file written
// record by record may hold at most one record that is neither old nor new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config/area_editor.h"
#include "config/general_config.h"
#include "crash_harness.h"
#include "editor/add_commands.h"
#include "editor/master_editor.h"
#include "lists/lists_menu.h"
#include "maintenance/reindex_window.h"
#include "maintenance/sort_window.h"
#include "store/records.h"

namespace {

using namespace key;

constexpr int kFiles = 20000;
constexpr int kAreas = 40;
constexpr const char* kMaster = "CORV/CORVDATA.BBS";
constexpr const char* kDescriptions = "CORV/DESCFILE.BBS";
constexpr const char* kIndex = "CORV/CORVDATA.IDX";
constexpr const char* kAreaFile = "BBS/FILECFG.PRO";
// The points of a job's run, as parts of its uninterrupted duration, at
// which the child is killed.
const double kKillPoints[] = {0.03, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9};

enum class IndexRule {
  InPlace,   // written record by record
  Replaced,  // replaced whole: old, new, or (while compacting) a complete new index
};

struct Job {
  const char* name;
  std::function<void(TestBbs&)> prepare;  // extra files, before the run
  std::function<void(State&)> run;        // in the child: keys, then the screen
  IndexRule index = IndexRule::InPlace;
  // Entries the job deletes in place before it replaces the index.
  int deletesFirst = 0;
  // A file the job appends to: the kills then count from its first growth
  // and spread over kAppendWindow seconds.
  const char* growing = nullptr;
};

constexpr double kAppendWindow = 0.008;

void PrintTo(const Job& job, std::ostream* out) {
  *out << job.name;
}

void PushText(const std::string& text) {
  scripted::PushText(text);
}

std::string Record(const std::string& file, std::size_t n, std::size_t length) {
  std::size_t at = (n - 1) * length;
  return at >= file.size() ? std::string() : file.substr(at, length);
}

std::size_t FullRecords(const std::string& file, std::size_t length) {
  return file.size() / length;
}

std::int32_t MasterOfEntry(const std::string& index, std::size_t k) {
  std::int32_t m;
  std::memcpy(&m, index.data() + (k - 1) * kIndexLength + 14, 4);
  return m;
}

bool IsDeletedMaster(const std::string& record) {
  return record.size() > 65 && static_cast<unsigned char>(record[65]) == 254;
}

const std::string& FileOf(const crash::Tree& tree, const std::string& path) {
  static const std::string none;
  auto found = tree.find(path);
  return found == tree.end() ? none : found->second;
}

bool IsTemporary(const std::string& path) {
  return path.size() > 6 && path.compare(path.size() - 6, 6, ".cvtmp") == 0;
}

int RecordLengthOf(const std::string& path) {
  if (path == kMaster) return kMasterLength;
  if (path == kDescriptions) return kDescriptionLength;
  if (path == kIndex) return kIndexLength;
  if (path == kAreaFile) return 266;
  return 0;
}

class InterruptionTest : public ::testing::TestWithParam<Job> {
 protected:
  void Fresh(TestBbs& bbs) {
    crash::CopyTemplate(crash::TemplateRoot(kFiles, kAreas), bbs);
    if (GetParam().prepare) GetParam().prepare(bbs);
  }

  // A file written record by record: every record old or new, at most one
  // neither (a partly written one, the short tail of an append included).
  void ExpectRecordWise(const std::string& path, const std::string& now, int length) {
    const std::string& old = FileOf(before, path);
    const std::string& fresh = FileOf(after, path);
    EXPECT_LE(now.size(), std::max(old.size(), fresh.size())) << path;
    EXPECT_GE(now.size(), std::min(old.size(), fresh.size())) << path;
    int neither = 0;
    for (std::size_t n = 1; (n - 1) * length < now.size(); ++n) {
      std::string r = Record(now, n, length);
      if (r != Record(old, n, length) && r != Record(fresh, n, length)) ++neither;
    }
    EXPECT_LE(neither, 1) << path << ": records neither old nor new";
    if (neither > 0 || (now != old && now != fresh)) ++intermediate;
  }

  // A complete index of the master file as re-creating writes it, in any
  // order: one entry per record up to the last record in use, names as in
  // the master file.
  static bool IsCompleteIndex(const std::string& index, const std::string& master) {
    if (index.size() % kIndexLength != 0) return false;
    std::size_t inUse = FullRecords(master, kMasterLength);
    while (inUse > 0 && IsDeletedMaster(Record(master, inUse, kMasterLength))) --inUse;
    if (index.size() / kIndexLength != inUse) return false;
    std::vector<bool> seen(inUse + 1, false);
    for (std::size_t k = 1; k <= inUse; ++k) {
      std::int32_t m = MasterOfEntry(index, k);
      if (m < 1 || static_cast<std::size_t>(m) > inUse || seen[m]) return false;
      seen[m] = true;
      if (index.compare((k - 1) * kIndexLength + 2, 12, master, (m - 1) * kMasterLength + 65, 12) !=
          0)
        return false;
    }
    return true;
  }

  // The old index with at most deletesFirst entries marked deleted.
  bool IsOldWithDeletions(const std::string& now) const {
    const std::string& old = FileOf(before, kIndex);
    if (now.size() != old.size()) return false;
    int changed = 0;
    for (std::size_t k = 1; k <= FullRecords(old, kIndexLength); ++k) {
      std::string r = Record(now, k, kIndexLength);
      if (r == Record(old, k, kIndexLength)) continue;
      if (static_cast<unsigned char>(r[2]) != 254) return false;
      ++changed;
    }
    return changed <= GetParam().deletesFirst;
  }

  void ExpectReplacedIndex(const std::string& now, const crash::Tree& crashed) {
    if (now == FileOf(before, kIndex) || now == FileOf(after, kIndex)) return;
    if (IsOldWithDeletions(now)) {
      ++intermediate;
      return;
    }
    EXPECT_TRUE(IsCompleteIndex(now, FileOf(crashed, kMaster)))
        << "the index is neither old, new nor a complete re-created one";
    ++intermediate;
  }

  // Record n's master and description bytes as one key.
  static std::string Pair(const crash::Tree& tree, std::size_t n) {
    return Record(FileOf(tree, kMaster), n, kMasterLength) +
           Record(FileOf(tree, kDescriptions), n, kDescriptionLength);
  }

  // Master numbers the index reaches (entries pointing at existing records).
  static std::set<std::int32_t> Reached(const crash::Tree& tree) {
    const std::string& index = FileOf(tree, kIndex);
    std::set<std::int32_t> reached;
    for (std::size_t k = 1; k <= FullRecords(index, kIndexLength); ++k)
      reached.insert(MasterOfEntry(index, k));
    return reached;
  }

  // Every index entry points at a master and a description record that
  // exist; every record in use before is still reached through the index,
  // as it was, as the finished job left it, or deleted by the job.
  void ExpectNoRecordLost(const crash::Tree& crashed) {
    const std::string& index = FileOf(crashed, kIndex);
    const std::size_t masters = FullRecords(FileOf(crashed, kMaster), kMasterLength);
    const std::size_t descriptions =
        FullRecords(FileOf(crashed, kDescriptions), kDescriptionLength);
    for (std::size_t k = 1; k <= FullRecords(index, kIndexLength); ++k) {
      std::int32_t m = MasterOfEntry(index, k);
      ASSERT_TRUE(m >= 1 && static_cast<std::size_t>(m) <= std::min(masters, descriptions))
          << "index entry " << k << " points at record " << m << " of " << masters << " master and "
          << descriptions << " description records";
    }
    std::set<std::string> reachable;
    for (std::int32_t m : Reached(crashed)) reachable.insert(Pair(crashed, m));
    for (std::int32_t m : Reached(before)) {
      if (IsDeletedMaster(Record(FileOf(before, kMaster), m, kMasterLength))) continue;
      if (reachable.count(Pair(before, m)) || reachable.count(Pair(after, m))) continue;
      bool deletedByJob = IsDeletedMaster(Record(FileOf(after, kMaster), m, kMasterLength)) &&
                          IsDeletedMaster(Record(FileOf(crashed, kMaster), m, kMasterLength));
      ASSERT_TRUE(deletedByJob) << "record " << m << " in use before is lost";
    }
  }

  void ExpectOldOrNew(const crash::Tree& crashed) {
    std::set<std::string> paths;
    for (const crash::Tree* t :
         std::initializer_list<const crash::Tree*>{&before, &after, &crashed})
      for (const auto& [path, bytes] : *t) paths.insert(path);
    for (const std::string& path : paths) {
      // A temporary file of an unfinished replacement is left over; the file
      // it was to replace is checked on its own.
      if (IsTemporary(path)) {
        midReplacement += crashed.count(path) > 0;
        continue;
      }
      const std::string& now = FileOf(crashed, path);
      bool exists = crashed.count(path) > 0;
      if (path == kIndex && GetParam().index == IndexRule::Replaced) {
        ExpectReplacedIndex(now, crashed);
      } else if (int length = RecordLengthOf(path); length > 0) {
        ExpectRecordWise(path, now, length);
      } else {
        bool isOld = exists == (before.count(path) > 0) && now == FileOf(before, path);
        bool isNew = exists == (after.count(path) > 0) && now == FileOf(after, path);
        EXPECT_TRUE(isOld || isNew) << path << " is neither its old nor its new version";
        if (!isOld && !isNew) ++intermediate;
      }
    }
  }

  crash::Tree before, after;
  int intermediate = 0;
  int midReplacement = 0;  // temporary files of unfinished replacements seen
};

TEST_P(InterruptionTest, KilledAtSeveralPointsLosesNothingAndLeavesNoHalfFile) {
  double duration;
  {
    TestBbs bbs;
    Fresh(bbs);
    before = crash::ReadTree(bbs.root());
    crash::ChildResult whole = crash::RunInChild(bbs, GetParam().run, std::nullopt);
    ASSERT_FALSE(whole.killed);
    ASSERT_EQ(whole.exitStatus, 0) << "the uninterrupted job failed";
    ASSERT_GT(whole.seconds, 0);
    after = crash::ReadTree(bbs.root());
    ASSERT_TRUE(before != after) << "the job changed nothing";
    duration = whole.seconds;
  }
  int killedRuns = 0;
  for (double point : kKillPoints) {
    SCOPED_TRACE("killed after " + std::to_string(point * duration) + " s of " +
                 std::to_string(duration));
    TestBbs bbs;
    Fresh(bbs);
    const Job& job = GetParam();
    crash::ChildResult run =
        job.growing ? crash::RunInChild(bbs, job.run, point * kAppendWindow, bbs.Host(job.growing))
                    : crash::RunInChild(bbs, job.run, point * duration);
    killedRuns += run.killed;
    if (!run.killed) {
      EXPECT_EQ(run.exitStatus, 0);
    }
    crash::Tree crashed = crash::ReadTree(bbs.root());
    ExpectOldOrNew(crashed);
    ExpectNoRecordLost(crashed);
  }
  std::cout << GetParam().name << ": " << duration << " s, killed in " << killedRuns << " of "
            << std::size(kKillPoints) << " runs, " << intermediate
            << " file(s) caught part-written, " << midReplacement
            << " replacement(s) caught unfinished\n";
}

std::string NewListing(int count) {
  std::string listing;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "NEW%05d.ZIP", i);
    listing += std::string(name) + " a file added by the crash test\r\n";
  }
  return listing;
}

constexpr int kUploads = 1500;

// Names unlike any of the synthetic BBS, so that no duplicate check stops the Add.
std::string UploadName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "NEW/ZZ%06d.TXT", i);
  return name;
}

const Job kJobs[] = {
    {"CompactingAndSorting", nullptr,
     [](State& s) {
       s.screens.sortPending = true;
       SortMasterFile(s);
     },
     IndexRule::Replaced},
    {"Sorting", nullptr, [](State& s) { SortMasterFile(s); }, IndexRule::Replaced},
    {"RecreatingTheIndex", nullptr, [](State& s) { RebuildIndex(s); }, IndexRule::Replaced},
    {"DeletingThenLeavingTheEditor", nullptr,
     [](State& s) {
       scripted::PushKeys({kDown, 'd', 'y', 'q'});
       RunMasterEditor(s);
     },
     IndexRule::Replaced, 1},
    {"SavingARecordWithAGlobalPathChange", nullptr,
     [](State& s) {
       scripted::PushKeys({'e', kDown, kEnter, 'e', 'x', kCtrlEnd});
       PushText("D:\\MOVED\\");
       scripted::PushKeys({kEnter, 'q', 'y'});
       RunMasterEditor(s);
     }},
    {"SavingARenamedRecord", nullptr,
     [](State& s) {
       scripted::PushKeys({'e', kDown, kDown, kEnter, kCtrlEnd});
       PushText("RENAMED.ZIP");
       scripted::PushKeys({kEnter, 'q', 'y'});
       RunMasterEditor(s);
     }},
    {"AppendingAfterAddFromADirectory",
     [](TestBbs& bbs) {
       for (int i = 1; i <= kUploads; ++i) bbs.WriteFile(UploadName(i), "new upload");
     },
     [](State& s) {
       scripted::PushKeys({'D', kCtrlEnd});
       PushText("C:\\NEW");
       scripted::PushKeys({kEnter});
       for (int i = 0; i < kUploads; ++i) scripted::PushKeys({kEnter});  // add each file
       scripted::PushKeys({' '});
       AddNewFiles(s);
     },
     IndexRule::InPlace, 0, kDescriptions},
    {"AppendingAfterImport",
     [](TestBbs& bbs) {
       std::string listing = bbs.ReadFile("FILES/A001/FILES.BBS");
       bbs.WriteFile("FILES/A001/FILES.BBS", std::string(10, '\n') + NewListing(15000) + listing);
     },
     [](State& s) {
       for (int i = 0; i < 2 * kAreas; ++i) scripted::PushKeys({kEnter});
       scripted::PushKeys({' '});
       ImportAllAreas(s);
     },
     IndexRule::InPlace, 0, kDescriptions},
    {"WritingAllListsAndFilesBbs", nullptr,
     [](State& s) {
       scripted::PushKeys({'5', 'y', 'y', 'y', 'y', kEsc});
       RunListsMenu(s);
     }},
    {"GeneralConfigurationEditor", nullptr,
     [](State& s) {
       scripted::PushKeys({kEnter, kCtrlEnd});
       PushText("Joe Bloggs");
       scripted::PushKeys({kEnter, kEsc});
       GeneralConfigEditor(s);
     }},
    {"AreaEditor", nullptr,
     [](State& s) {
       scripted::PushKeys({kDown, kEnter, kCtrlEnd});
       PushText("Renamed area");
       scripted::PushKeys({kEnter, kEsc, kEsc, kEsc, kEsc});
       EditAreas(s);
     }},
};

INSTANTIATE_TEST_SUITE_P(Jobs, InterruptionTest, ::testing::ValuesIn(kJobs),
                         [](const ::testing::TestParamInfo<Job>& info) { return info.param.name; });

}  // namespace
