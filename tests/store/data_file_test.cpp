// Opening a data file for writing: the file there is taken as it is, a
// missing one is made new, and a name planted at the path (a link to a file
// elsewhere, dangling or not) is never created or written through.
#include "store/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class DataFileOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/corv-datafile-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    data_ = dir_ / "CORVDATA.BBS";
    victim_ = dir_ / "outside" / "victim";
    fs::create_directories(victim_.parent_path());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, data_, victim_;
};

TEST_F(DataFileOpenTest, AMissingFileIsMadeAndAnExistingOneKept) {
  RecordFile made;
  ASSERT_EQ(made.Open(data_.string(), "CORVDATA.BBS", 134), 0);
  EXPECT_EQ(made.Length(), 0);
  made.Close();
  struct stat st;
  ASSERT_EQ(lstat(data_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  std::ofstream(data_, std::ios::binary) << std::string(134, 'r');
  RecordFile kept;
  ASSERT_EQ(kept.Open(data_.string(), "CORVDATA.BBS", 134), 0);
  EXPECT_EQ(kept.Length(), 134);
  kept.Close();
  EXPECT_EQ(Contents(data_), std::string(134, 'r'));
}

TEST_F(DataFileOpenTest, ALinkToAMissingFileIsNeverCreatedThrough) {
  fs::create_symlink(victim_, data_);
  RecordFile file;
  EXPECT_EQ(file.Open(data_.string(), "CORVDATA.BBS", 134), EEXIST);
  EXPECT_FALSE(fs::exists(victim_));
  EXPECT_TRUE(fs::is_symlink(data_));
}

}  // namespace
