/*
 * Builds a throwaway BBS on the host disk and fills it with files in the byte formats the program
 * reads. The constructor makes the directories, maps drive C: onto them and starts the program's
 * State; the destructor undoes this in reverse. The file helpers take paths relative to the root
 * and turn them into host paths through Host. WriteConfig and WriteAreas compose their records in
 * memory and hand them to WriteFile.
 */
#include "support/temp_bbs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fsys/fsys.h"
#include "platform/scripted_device.h"
#include "shell/startup.h"
#include "store/config_file.h"
#include "store/records.h"

TempBbs::TempBbs(const std::string& startDir) {
  scripted::Reset();
  std::error_code ec;
  previousDirectory_ = std::filesystem::current_path(ec).string();
  std::string templ = std::filesystem::temp_directory_path().string() + "/cvtest.XXXXXX";
  root_ = mkdtemp(templ.data());
  // These need root_, and the start-up directory must exist before it is made current below.
  MakeDir(startDir);
  MakeDir("BBS");
  state_ = std::make_unique<State>();
  MapDrive(state_->dos, 'C', root_);
  SetCurrentFromHost(state_->dos, root_ + "/" + startDir);
  ChangeDir(state_->dos, "C:\\" + startDir);
  // A fixed clock gives every run the same time.
  state_->dos.fixedClock = DateTime{2026, 12, 22, 13, 5, 9};
  state_->scratchDir = root_ + "/.scratch";
  ::mkdir(state_->scratchDir.c_str(), 0700);
  StartProgram(*state_);
}

TempBbs::~TempBbs() {
  // The State goes before the directories it works in.
  state_.reset();
  std::error_code ec;
  // The program changes the host working directory; it must not stay in a
  // directory that is about to go.
  if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_, ec);
  // Gives the owner full access to the root again, since a test that took it away would keep
  // remove_all from emptying it.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

void TempBbs::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempBbs::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::map<std::string, std::string> TempBbs::Files() const {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = fs::relative(it->path(), root_).string();
    // Skips the contents of the scratch directory; the entry itself is no regular file and is not
    // listed either.
    if (relative == ".scratch") it.disable_recursion_pending();
    if (it->is_regular_file()) files[relative] = ReadFile(relative);
  }
  return files;
}

bool TempBbs::Exists(const std::string& relative) const {
  // stat follows links, so a dangling link counts as absent, while a directory counts as existing.
  struct stat st;
  return ::stat(Host(relative).c_str(), &st) == 0;
}

void TempBbs::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(Host(relative));
}

void TempBbs::WriteConfig(std::vector<std::string> items) {
  // Fills missing items with empty strings and drops those after the tenth. Item 7 is index 6.
  items.resize(10);
  if (items[6].empty()) items[6] = "C:\\BBS\\";
  Config c;
  SetDefaultColors(c);
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += PadRight(items[i], 64) + "\r\n";
  bytes += PadRight(MakeColorLine(c), 64) + "\r\n";
  WriteFile(state_->startupDir + "/CORVANTI.CNF", bytes);
}

std::string TempBbs::AreaBytes(const Area& area, int seed) {
  std::string r(266, '\0');
  // The pattern shifts by 13 with each seed, so areas differ in the bytes no field covers: 240 to
  // 245 and 247 to 265.
  for (int i = 0; i < 266; ++i) r[i] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
  // Blanks the 80-byte field, then puts the text and a zero after it: "Games" fills bytes 0 to 4,
  // the zero is byte 5 and blanks follow. The text must be shorter than 80 characters, or the zero
  // lands outside the field.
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

void TempBbs::WriteAreas(const std::vector<Area>& areas) {
  // No areas gives an empty file, which the count tests expect to read as 0 areas.
  std::string bytes;
  int seed = 1;
  for (const Area& a : areas) bytes += AreaBytes(a, seed++);
  WriteFile("BBS/FILECFG.PRO", bytes);
}
