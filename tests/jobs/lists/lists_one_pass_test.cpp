// Several lists in one pass against one pass per list, on a small synthetic
// BBS (descriptions of several lines, on-line, off-line and CD-ROM files,
// deleted records, a shuffled index) with areas added: one without files,
// one whose listing directory is missing, one whose listing cannot be
// written. Both ways must leave every file byte for byte the same and tell
// the face the same things in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/lists/lists.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/config_file.h"
#include "store/records.h"
#include "support/synthetic_bbs.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Everything the face is told, one line each.
class RecordingFace : public ListsFace {
 public:
  std::vector<std::string> seen;
  // A list that passes of their own write after the listings: when it is
  // there as the first listing's area is told, the outputs shared one pass.
  std::string laterList;
  bool laterListWasThere = false;

  void ErrorMet(const ListError& e) override { seen.push_back("error " + e.line1 + " " + e.line2); }
  void AreaStarted(int area, const std::string& description) override {
    seen.push_back("area " + std::to_string(area) + " " + TrimRight(description));
    if (!told_++ && !laterList.empty()) laterListWasThere = fs::exists(laterList);
  }
  bool CreateListDirectories(const std::string& listPath) override {
    seen.push_back("asked " + listPath);
    return true;
  }
  void ListDirectoryMissing(const std::string& listPath, bool create) override {
    seen.push_back("missing " + listPath + (create ? " created" : " skipped"));
  }
  void DirectoryFailed(const std::string& listPath) override {
    seen.push_back("failed " + listPath);
  }
  void OutputFinished(ListOutput output, const ListsOutcome& outcome) override {
    std::string line = "finished " + std::to_string(static_cast<int>(output)) + " errors " +
                       std::to_string(outcome.errors.size());
    if (outcome.endedOnDirectory) line += " ended";
    for (const std::string& path : outcome.written) line += " " + path;
    seen.push_back(line);
  }

 private:
  int told_ = 0;  // areas told
};

// Changes made to a fresh copy of the BBS before it is opened.
using Change = std::function<void(std::string& areaFile, Config& cfg)>;

// The area record of a listing (kAreaLength bytes).
std::string AreaBytes(const std::string& description, const std::string& listPath,
                      const std::string& filesPath) {
  AreaRecord a;
  StoreAreaText(a, description, AreaField::description);
  StoreAreaText(a, listPath, AreaField::listPath);
  StoreAreaText(a, filesPath, AreaField::filesPath);
  a.bytes[kAreaCdRomOffset] = '0';
  return std::string(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
}

// Area n's listing path set to listPath.
Change ListingOfArea(int n, std::string listPath) {
  return [n, listPath](std::string& areas, Config&) {
    AreaRecord a;
    std::copy_n(areas.begin() + (n - 1) * kAreaLength, kAreaLength, a.bytes.begin());
    StoreAreaText(a, listPath, AreaField::listPath);
    areas.replace((n - 1) * kAreaLength, kAreaLength, reinterpret_cast<const char*>(a.bytes.data()),
                  kAreaLength);
  };
}

// One copy of the BBS, opened for the lists.
class ListsCopy {
 public:
  ListsCopy(const std::string& root, const Change& change) : root_(root) {
    fs::create_directories(root);
    SyntheticOptions options;
    options.files = 300;
    options.areas = 5;  // the fifth on CD-ROM
    options.newFiles = options.newZips = options.knownIncoming = 0;
    MakeSyntheticBbs(root, options);
    // Areas 6 to 8: without files; with a missing first directory level;
    // with a listing whose directory does not exist.
    fs::create_directories(root + "/FILES/EMPTY");
    std::string areas = ReadBytes(root + "/BBS/FILECFG.PRO");
    areas += AreaBytes("No files", "C:\\FILES\\EMPTY\\FILES.BBS", "C:\\FILES\\EMPTY\\");
    areas += AreaBytes("New place", "C:\\NEWLISTS\\A007\\FILES.BBS", "C:\\FILES\\A007\\");
    areas += AreaBytes("Unwritable", "C:\\FILES\\NODIR\\FILES.BBS", "C:\\FILES\\NODIR\\");
    MapDrive(dos_, 'C', root);
    SetCurrentFromHost(dos_, root + "/CORV");
    SetDefaultColors(cfg_);
    LoadConfig(cfg_, dos_);
    if (change) change(areas, cfg_);
    std::ofstream(root + "/BBS/FILECFG.PRO", std::ios::binary) << areas;
    dos_.fixedClock = DateTime{2026, 12, 24, 6, 0, 0};
    EXPECT_FALSE(OpenAreaFile(db_, dos_, "C:\\BBS\\FILECFG.PRO"));
    MasterRecord last;
    EXPECT_FALSE(OpenMasterFiles(db_, dos_, last));
    EXPECT_FALSE(LoadListsDatabase(db_, source_.db));
    ComputeAreaTotals(source_, db_.areaCount, NoProgress());
  }
  ~ListsCopy() {
    CloseDatabase(db_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  ListsInput Input() { return ListsInput{db_, dos_, cfg_, "C:\\CORV\\"}; }
  ListsSource& source() { return source_; }
  std::string HostOf(const std::string& relative) const { return root_ + "/" + relative; }

  // Every file of the copy and its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_regular_file())
        files[fs::relative(e.path(), root_).string()] = ReadBytes(e.path().string());
    return files;
  }

 private:
  std::string root_;
  DosSystem dos_;
  Config cfg_;
  Database db_;
  ListsSource source_;
};

// The outputs one after another, each with a pass of its own, ending as
// WriteLists ends.
void WriteOneByOne(ListsCopy& copy, const std::vector<ListOutput>& outputs,
                   const ListsPolicy& policy, ListsFace& face) {
  static constexpr ListKind kKinds[] = {ListKind::all, ListKind::all, ListKind::onLine,
                                        ListKind::offLine};
  for (ListOutput output : outputs) {
    const ListsOutcome outcome =
        output == ListOutput::filesBbs
            ? WriteAllFilesBbs(copy.Input(), copy.source(), policy, face)
            : WriteCatalogueList(copy.Input(), copy.source(), kKinds[static_cast<int>(output)],
                                 policy, face);
    if (outcome.error || outcome.endedOnDirectory) break;
  }
}

using enum ListOutput;
const std::vector<ListOutput> kAllFour = {allList, filesBbs, onLineList, offLineList};

struct Case {
  const char* what;
  std::vector<ListOutput> outputs;
  Decision createDirectories;
  bool includeCdRom;
  Change change;
  // The list whose presence, as the listings begin, shows one shared pass
  // ("" when it cannot show it); expected there or not.
  std::string laterList;
  bool shared;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class ListsOnePassTest : public ::testing::TestWithParam<Case> {};

TEST_P(ListsOnePassTest, LeavesTheFilesAndTellsTheFaceAsOnePassPerList) {
  const Case& c = GetParam();
  const std::string base = (fs::temp_directory_path() / "cvonepass.XXXXXX").string();
  std::string pattern = base;
  const std::string root = mkdtemp(pattern.data());
  ListsCopy separate(root + "/separate", c.change), shared(root + "/shared", c.change);
  ListsPolicy policy;
  policy.createListDirectories = c.createDirectories;
  policy.includeCdRomFiles = c.includeCdRom;

  RecordingFace one, all;
  WriteOneByOne(separate, c.outputs, policy, one);
  if (!c.laterList.empty()) all.laterList = shared.HostOf(c.laterList);
  const std::vector<ListsOutcome> outcomes =
      WriteLists(shared.Input(), shared.source(), c.outputs, policy, all);

  EXPECT_EQ(all.seen, one.seen);
  EXPECT_EQ(shared.Files(), separate.Files());
  std::size_t told = 0;
  for (const std::string& line : all.seen) told += line.rfind("finished", 0) == 0;
  EXPECT_EQ(outcomes.size(), told);
  if (!c.laterList.empty()) {
    EXPECT_EQ(all.laterListWasThere, c.shared);
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListsOnePassTest,
    ::testing::Values(
        Case{"AllFourCreatingDirectories", kAllFour, Decision::yes, true, nullptr,
             "CORV/ONLINE.TXT", true},
        Case{"AllFourSkippingMissingDirectories", kAllFour, Decision::no, false, nullptr,
             "CORV/OFFLINE.TXT", true},
        Case{"ListingsThenOffLine",
             {filesBbs, offLineList},
             Decision::yes,
             false,
             nullptr,
             "CORV/OFFLINE.TXT",
             true},
        // Drive D: does not exist: the listings end at area 3, and the lists
        // after them are not written.
        Case{"ADirectoryThatCannotBeMadeEndsTheRun", kAllFour, Decision::yes, true,
             ListingOfArea(3, "D:\\LISTS\\FILES.BBS"), "", true},
        Case{"ABadListName", kAllFour, Decision::yes, true,
             [](std::string&, Config& cfg) { cfg.item[6] = "C:OFF.TXT"; }, "CORV/ONLINE.TXT", true},
        // Cases that keep one pass per list.
        Case{"AnAskingPolicy", kAllFour, Decision::ask, true, nullptr, "CORV/ONLINE.TXT", false},
        // The second list of the name is refused, so the rest share a pass.
        Case{"TwoListsOfOneName", kAllFour, Decision::yes, true,
             [](std::string&, Config& cfg) { cfg.item[5] = "allfiles.txt"; }, "CORV/OFFLINE.TXT",
             true},
        Case{"AListingThatIsAList", kAllFour, Decision::yes, true,
             ListingOfArea(2, "C:\\CORV\\OFFLINE.TXT"), "CORV/OFFLINE.TXT", false},
        Case{"AListingWhoseBackupIsAList", kAllFour, Decision::yes, true,
             [](std::string& areas, Config& cfg) {
               cfg.item[6] = "FILES.BAK";
               ListingOfArea(1, "C:\\CORV\\FILES.BBS")(areas, cfg);
             },
             "CORV/FILES.BAK", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
