// The jobs called directly on small databases: a Database and a DosSystem
// on a temporary drive, no console, no State, no scripted device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fsys/fsys.h"
#include "jobs/global_change.h"
#include "jobs/known_files.h"
#include "jobs/lists_database.h"
#include "jobs/reindex.h"
#include "jobs/sort.h"
#include "store/database.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;  // "" for a deleted record
  std::string path;
};

// A Progress that writes down what a job reported.
class RecordedProgress : public Progress {
 public:
  std::vector<JobStage> begun, ended;
  std::int64_t steps = 0;
  void Begin(JobStage stage, std::int64_t) override { begun.push_back(stage); }
  void Advance(std::int64_t n, std::int64_t) override { steps += n; }
  void End(JobStage stage) override { ended.push_back(stage); }
};

// A BBS directory C:\CORV with the areas C:\A\ and C:\B\ and the given
// master records (index in record order, area 0), opened as a Database.
class SmallDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "cvjobs.XXXXXX").string();
    root_ = mkdtemp(templ.data());
    fs::create_directories(root_ + "/CORV");
    MapDrive(dos_, 'C', root_);
    SetCurrentFromHost(dos_, root_ + "/CORV");
    ChangeDir(dos_, "C:\\CORV");
  }
  void TearDown() override {
    CloseDatabase(db_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Make(const std::vector<Entry>& entries) {
    std::string areas;
    for (const char* path : {"C:\\A\\", "C:\\B\\"}) {
      AreaRecord a;
      StoreAreaText(a, "Area", AreaField::description);
      StoreAreaText(a, "", AreaField::listPath);
      StoreAreaText(a, path, AreaField::filesPath);
      areas.append(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
    }
    Write("CORV/FILECFG.PRO", areas);
    std::string master, description, index;
    std::int32_t n = 0;
    for (const Entry& e : entries) {
      ++n;
      MasterRecord m;
      m.availability = '+';
      m.path = PadRight(e.path, 64);
      m.name = e.name.empty() ? DeletedName() : PadRight(e.name, 12);
      m.size = 1000 * n;
      std::uint8_t bytes[kDescriptionLength];
      EncodeMaster(m, bytes);
      master.append(reinterpret_cast<char*>(bytes), kMasterLength);
      DescriptionRecord d;
      d.text = std::string(kDescriptionTextLength, ' ');
      d.SetLine(1, "File " + std::to_string(n));
      EncodeDescription(d, bytes);
      description.append(reinterpret_cast<char*>(bytes), kDescriptionLength);
      IndexRecord x{0, m.name, n};
      EncodeIndex(x, bytes);
      index.append(reinterpret_cast<char*>(bytes), kIndexLength);
    }
    Write("CORV/CORVDATA.BBS", master);
    Write("CORV/DESCFILE.BBS", description);
    Write("CORV/CORVDATA.IDX", index);
    ASSERT_FALSE(OpenAreaFile(db_, dos_, "C:\\CORV\\FILECFG.PRO"));
    MasterRecord last;
    ASSERT_FALSE(OpenMasterFiles(db_, dos_, last));
  }

  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The index as "area:name:record" items, trailing blanks removed.
  std::vector<std::string> IndexItems() {
    std::vector<std::string> items;
    IndexRecord x;
    for (std::int32_t k = 1; k <= db_.indexCount; ++k) {
      EXPECT_FALSE(ReadIndex(db_, k, x));
      items.push_back(std::to_string(x.area) + ":" + TrimRight(x.name) + ":" +
                      std::to_string(x.masterRecord));
    }
    return items;
  }

  std::string root_;
  DosSystem dos_;
  Database db_;
};

TEST_F(SmallDatabase, SortCompactsIndexesAndOrdersByAreaThenName) {
  Make({{"ZED.ZIP", "C:\\B\\"},
        {"", "C:\\A\\"},
        {"MID.ZIP", "C:\\A\\"},
        {"ABC.ZIP", "C:\\A\\"},
        {"OUT.ZIP", "C:\\ELSE\\"}});
  RecordedProgress progress;
  SortOutcome outcome = SortDatabase(db_, SortPolicy{true}, progress);
  ASSERT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.reindex.has_value());
  EXPECT_TRUE(outcome.reindex->ran);
  EXPECT_EQ(outcome.reindex->entriesWritten, 4);
  EXPECT_EQ(db_.masterCount, 4);
  // The last record in use (OUT.ZIP) filled the hole at 2.
  EXPECT_EQ(IndexItems(),
            (std::vector<std::string>{"0:OUT.ZIP:2", "1:ABC.ZIP:4", "1:MID.ZIP:3", "2:ZED.ZIP:1"}));
  DescriptionRecord d;
  ASSERT_FALSE(ReadDescription(db_, 2, d));
  EXPECT_EQ(TrimRight(d.Line(1)), "File 5");  // the description went with its record
  EXPECT_EQ(progress.begun,
            (std::vector<JobStage>{JobStage::compacting, JobStage::indexing,
                                   JobStage::sortingByArea, JobStage::sortingByName}));
  EXPECT_EQ(progress.ended, progress.begun);
}

TEST_F(SmallDatabase, SortWithoutCompactingKeepsDeletedRecordsAndRewritesOnlyAChangedIndex) {
  Make({{"ABC.ZIP", "C:\\A\\"}, {"", "C:\\A\\"}, {"MID.ZIP", "C:\\A\\"}});
  const std::string master = Read("CORV/CORVDATA.BBS");
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  SortOutcome first = SortDatabase(db_, SortPolicy{false}, NoProgress());
  ASSERT_FALSE(first.error);
  EXPECT_FALSE(first.reindex.has_value());
  EXPECT_TRUE(first.indexReplaced);  // the deleted mark sorts after the letters
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"1:ABC.ZIP:1", "1:MID.ZIP:3", "1:\xFE:2"}));
  const std::string index = Read("CORV/CORVDATA.IDX");
  SortOutcome second = SortDatabase(db_, SortPolicy{false}, NoProgress());
  ASSERT_FALSE(second.error);
  EXPECT_FALSE(second.indexReplaced);
  EXPECT_EQ(Read("CORV/CORVDATA.IDX"), index);
  EXPECT_EQ(Read("CORV/CORVDATA.BBS"), master);
}

TEST_F(SmallDatabase, ReindexGivesEachRecordTheLowestAreaOfItsPath) {
  Make({{"ONE.ZIP", "C:\\B\\"}, {"TWO.ZIP", "None"}, {"SIX.ZIP", "C:\\A\\"}});
  RecordedProgress progress;
  ReindexOutcome outcome = RebuildIndex(db_, progress);
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(IndexItems(), (std::vector<std::string>{"2:ONE.ZIP:1", "0:TWO.ZIP:2", "1:SIX.ZIP:3"}));
  // One step per record and per area examined: 1+2, 1+2, 1+1.
  EXPECT_EQ(progress.steps, 8);
  ASSERT_TRUE(outcome.lastArea.has_value());
  EXPECT_EQ(outcome.lastArea->Text(AreaField::filesPath), "C:\\A\\");
}

TEST_F(SmallDatabase, ReindexWithoutAMasterFileDoesNothing) {
  Make({{"ONE.ZIP", "C:\\B\\"}});
  fs::remove(root_ + "/CORV/CORVDATA.BBS");
  ReindexOutcome outcome = RebuildIndex(db_, NoProgress());
  EXPECT_FALSE(outcome.ran);
  EXPECT_FALSE(outcome.error);
}

TEST_F(SmallDatabase, AFailedIndexRewriteIsAnErrorValueAndLeavesTheOldIndex) {
  Make({{"ZED.ZIP", "C:\\B\\"}, {"ABC.ZIP", "C:\\A\\"}});
  const std::string index = Read("CORV/CORVDATA.IDX");
  // The temporary file cannot be made where a directory has its name.
  fs::create_directory(root_ + "/CORV/CORVDATA.IDX.cvtmp");
  SortOutcome outcome = SortDatabase(db_, SortPolicy{false}, NoProgress());
  EXPECT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error.fileName, "CORVDATA.IDX");
  EXPECT_EQ(Read("CORV/CORVDATA.IDX"), index);
}

TEST_F(SmallDatabase, KnownFileTableReportsAnUnreadableIndexInsteadOfMakingEveryFileNew) {
  Make({{"ABC.ZIP", "C:\\A\\"}});
  IndexTable table;
  ASSERT_FALSE(LoadIndexTable(db_, table));
  EXPECT_TRUE(IsKnownListedName(table, "ABC.ZIP"));
  db_.indexFile.Close();  // reads now fail
  FileError error = LoadIndexTable(db_, table);
  EXPECT_TRUE(error);
  EXPECT_EQ(error.fileName, "CORVDATA.IDX");
}

TEST_F(SmallDatabase, ListsDatabaseGroupsTheIndexByArea) {
  Make({{"ZED.ZIP", "C:\\B\\"},
        {"ABC.ZIP", "C:\\A\\"},
        {"OUT.ZIP", "None"},
        {"MID.ZIP", "C:\\A\\"}});
  ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);
  ListsDatabase lists;
  ASSERT_FALSE(LoadListsDatabase(db_, lists));
  auto names = [&](int area) {
    std::vector<std::string> out;
    for (std::int32_t n : FilesOfArea(lists, area)) out.push_back(TrimRight(FileAt(lists, n).name));
    return out;
  };
  EXPECT_EQ(names(1), (std::vector<std::string>{"ABC.ZIP", "MID.ZIP"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"ZED.ZIP"}));
  EXPECT_TRUE(HasLine(FileAt(lists, 2), 1));
  EXPECT_FALSE(HasLine(FileAt(lists, 2), 2));
}

TEST_F(SmallDatabase, GlobalPathChangeMovesExactlyTheRecordsOfTheOldPath) {
  Make({{"ONE.ZIP", "C:\\OLD\\"},
        {"TWO.ZIP", "C:\\old\\"},
        {"SIX.ZIP", "C:\\OLD\\"},
        {"TEN.ZIP", "C:\\OLDER\\"}});
  RecordedProgress progress;
  GlobalChangeOutcome outcome = ChangeGlobalPath(db_, "C:\\OLD\\", "C:\\NEW\\", progress);
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.recordsChanged, 2);
  EXPECT_EQ(progress.steps, 4);  // one per index entry
  std::vector<std::string> paths;
  MasterRecord m;
  for (std::int32_t n = 1; n <= 4; ++n) {
    ASSERT_FALSE(ReadMaster(db_, n, m));
    paths.push_back(TrimRight(m.path));
  }
  EXPECT_EQ(paths,
            (std::vector<std::string>{"C:\\NEW\\", "C:\\old\\", "C:\\NEW\\", "C:\\OLDER\\"}));
}

}  // namespace
