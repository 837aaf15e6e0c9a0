#include "support/test_bbs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fsys/fsys.h"
#include "platform/cp437.h"
#include "shell/startup.h"
#include "store/config_file.h"

TestBbs::TestBbs(const std::string& startDir) {
  scripted::Reset();
  std::string templ = std::filesystem::temp_directory_path().string() + "/cvtest.XXXXXX";
  root_ = mkdtemp(templ.data());
  MakeDir(startDir);
  MakeDir("BBS");
  state_ = std::make_unique<State>();
  MapDrive(state_->dos, 'C', root_);
  SetCurrentFromHost(state_->dos, root_ + "/" + startDir);
  ChangeDir(state_->dos, "C:\\" + startDir);
  state_->dos.fixedClock = DateTime{2026, 12, 22, 13, 5, 9};
  state_->scratchDir = root_ + "/.scratch";
  ::mkdir(state_->scratchDir.c_str(), 0700);
  StartProgram(*state_);
}

TestBbs::~TestBbs() {
  state_.reset();
  std::error_code ec;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

void TestBbs::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TestBbs::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TestBbs::Exists(const std::string& relative) const {
  struct stat st;
  return ::stat(Host(relative).c_str(), &st) == 0;
}

void TestBbs::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(Host(relative));
}

void TestBbs::WriteConfig(std::vector<std::string> items) {
  items.resize(10);
  if (items[6].empty()) items[6] = "C:\\BBS\\";
  Config c;
  SetDefaultColors(c);
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += PadRight(items[i], 64) + "\r\n";
  bytes += PadRight(MakeColorLine(c), 64) + "\r\n";
  WriteFile(state_->StartupDir + "/CORVANTI.CNF", bytes);
}

std::string TestBbs::AreaBytes(const Area& area, int seed) {
  std::string r(266, '\0');
  for (int i = 0; i < 266; ++i) r[i] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
  auto put = [&](int offset, const std::string& text) {
    for (int i = 0; i < 80; ++i) r[offset + i] = ' ';
    r.replace(offset, text.size(), text);
    r[offset + text.size()] = '\0';
  };
  put(0, area.description);
  put(80, area.listPath);
  put(160, area.filesPath);
  r[246] = area.cdRom;
  return r;
}

void TestBbs::WriteAreas(const std::vector<Area>& areas) {
  std::string bytes;
  int seed = 1;
  for (const Area& a : areas) bytes += AreaBytes(a, seed++);
  WriteFile("BBS/FILECFG.PRO", bytes);
}

void TestBbs::StartCycle() {
  ASSERT_TRUE(PrepareStartupCycle(*state_));
}

std::string RowText(const Page& page, int row, int col, int len) {
  std::string bytes;
  for (int c = col; c < col + len && c <= kCols; ++c)
    bytes += static_cast<char>(page[(row - 1) * kCols + c - 1].ch);
  return cp437::ToUtf8(bytes);
}

int AttrAt(const Page& page, int row, int col) {
  return page[(row - 1) * kCols + col - 1].attr;
}

const Page& LastSeen() {
  static Page empty{};
  const auto& waits = scripted::Current().waits;
  return waits.empty() ? empty : waits.back().page;
}
