// A small database on a temporary drive for the job tests: a Database and a
// DosSystem, no console, no State, no scripted device.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fsys/fsys.h"
#include "jobs/progress.h"
#include "platform/text.h"
#include "store/database.h"

namespace jobs_test {

namespace fs = std::filesystem;

struct Entry {
  std::string name;  // "" for a deleted record
  std::string path;
  char availability = '+';
};

// The strings reach the area record through StoreAreaText; cdRom is stored as the character
// itself, so '0' is the byte 48 and not zero.
struct AreaSetting {
  std::string description, listPath, filesPath;
  char cdRom = '0';
};

// A Progress that writes down what a job reported.
class RecordedProgress : public Progress {
 public:
  std::vector<JobStage> begun, ended;
  // Sum of the first argument of each Advance call; the second argument is dropped, like the
  // second one of Begin.
  std::int64_t steps = 0;
  void Begin(JobStage stage, std::int64_t) override { begun.push_back(stage); }
  void Advance(std::int64_t n, std::int64_t) override { steps += n; }
  void End(JobStage stage) override { ended.push_back(stage); }
};

// A BBS directory C:\CORV with the areas C:\A\ and C:\B\ and the given
// master records (index in record order, area 0), opened as a Database.
class SmallDatabase : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's inside the buffer it is given, so it needs a writable string. Drive C
  // is mapped before a current directory is set on it.
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "cvjobs.XXXXXX").string();
    root_ = mkdtemp(templ.data());
    fs::create_directories(root_ + "/CORV");
    MapDrive(dos_, 'C', root_);
    SetCurrentFromHost(dos_, root_ + "/CORV");
    ChangeDir(dos_, "C:\\CORV");
  }
  // The files are closed before their directory goes. With the error_code overload a failed delete
  // doesn't throw.
  void TearDown() override {
    CloseDatabase(db_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Builds the files as byte strings, writes them, and then opens the area file before the master
  // files. A failed ASSERT leaves this function but not the calling test, which goes on with a
  // database that isn't open.
  void Make(const std::vector<Entry>& entries,
            const std::vector<AreaSetting>& areaSettings = {{"Area", "", "C:\\A\\"},
                                                            {"Area", "", "C:\\B\\"}}) {
    std::string areas;
    for (const AreaSetting& setting : areaSettings) {
      AreaRecord a;
      StoreAreaText(a, setting.description, AreaField::description);
      StoreAreaText(a, setting.listPath, AreaField::listPath);
      StoreAreaText(a, setting.filesPath, AreaField::filesPath);
      a.bytes[kAreaCdRomOffset] = static_cast<std::uint8_t>(setting.cdRom);
      areas.append(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
    }
    Write("CORV/FILECFG.PRO", areas);
    std::string master, description, index;
    std::int32_t n = 0;
    for (const Entry& e : entries) {
      // Counted up before use, so records are numbered from 1: the second entry gets size 2000 and
      // the line "File 2".
      ++n;
      MasterRecord m;
      m.availability = e.availability;
      m.path = PadRight(e.path, 64);
      m.name = e.name.empty() ? DeletedName() : PadRight(e.name, 12);
      m.size = 1000 * n;
      // One buffer serves three encodings, so it must hold the longest; each append takes the
      // length of its own record type.
      std::uint8_t bytes[kDescriptionLength];
      EncodeMaster(m, bytes);
      master.append(reinterpret_cast<char*>(bytes), kMasterLength);
      DescriptionRecord d;
      d.text = std::string(kDescriptionTextLength, ' ');
      d.SetLine(1, "File " + std::to_string(n));
      EncodeDescription(d, bytes);
      description.append(reinterpret_cast<char*>(bytes), kDescriptionLength);
      // Takes the name from the master record, so a deleted entry is in the index under its
      // deleted name.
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
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before a later open.
    std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
  }
  // A file that can't be opened reads as an empty string, just like an empty file.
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
    // Index records count from 1, so indexCount itself is included.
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

}  // namespace jobs_test
