// A temporary BBS for the copy/move screens: a source directory C:\IN, a
// master database written record by record, and helpers to run the whole
// screen through the scripted device.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "copy_move/copy_move_screen.h"
#include "fsys/fsys.h"
#include "platform/keys.h"
#include "store/records.h"
#include "support/test_bbs.h"

struct DbEntry {
  char availability = '+';
  std::string path = "C:\\FILES\\";
  std::string name;
  std::int32_t size = 0;
  bool deleted = false;            // the DeletedMark in both records
  std::int32_t masterRecord = -1;  // the index entry's pointer; -1: its own number
};

class CopyMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Files", "C:\\FILES\\FILES.BBS", "C:\\FILES\\", '0'}});
    bbs.MakeDir("IN");
    bbs.MakeDir("FILES");
  }

  // Writes CORVDATA.BBS, DESCFILE.BBS and CORVDATA.IDX (entry k for record k
  // unless told otherwise), then runs a start-up cycle.
  void WriteDatabase(const std::vector<DbEntry>& entries) {
    std::string master, index, description;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const DbEntry& e = entries[i];
      MasterRecord m;
      m.availability = e.availability;
      m.path = PadRight(e.path, 64);
      m.name = e.deleted ? DeletedName() : PadRight(e.name, 12);
      m.size = e.size;
      std::uint8_t bytes[kMasterLength];
      EncodeMaster(m, bytes);
      master.append(reinterpret_cast<char*>(bytes), kMasterLength);
      IndexRecord x;
      x.area = 1;
      x.name = m.name;
      x.masterRecord = e.masterRecord >= 0 ? e.masterRecord : static_cast<std::int32_t>(i + 1);
      std::uint8_t ib[kIndexLength];
      EncodeIndex(x, ib);
      index.append(reinterpret_cast<char*>(ib), kIndexLength);
      description += std::string(kDescriptionLength, ' ');
    }
    bbs.WriteFile("CORV/CORVDATA.BBS", master);
    bbs.WriteFile("CORV/CORVDATA.IDX", index);
    bbs.WriteFile("CORV/DESCFILE.BBS", description);
    bbs.StartCycle();
  }

  // An on-line entry in C:\FILES\ and its file in C:\IN with that content.
  DbEntry OnLine(const std::string& name, const std::string& content,
                 const std::string& path = "C:\\FILES\\") {
    bbs.WriteFile("IN/" + name, content);
    return DbEntry{'+', path, name, static_cast<std::int32_t>(content.size())};
  }

  // The names the directory search gives for C:\IN, in its order.
  std::vector<std::string> SourceOrder() {
    std::vector<std::string> names;
    FindEntry e;
    for (int r = FindFirst(bbs.s().dos, e, "C:\\IN\\*.*", 32); r == 0; r = FindNext(bbs.s().dos, e))
      names.push_back(TrimRight(e.name));
    return names;
  }

  // Types the source directory, then the given keys; true when the screen
  // returned to the menu having used every key.
  bool Run(const std::string& source, std::vector<KeyCode> keys) {
    // The menu's page 2 is composed over the main screen before item 3 runs.
    bbs.s().con.CopyPage(1, 2);
    scripted::PushKeys({key::kCtrlEnd});
    scripted::PushText(source);
    scripted::PushKeys({key::kEnter});
    for (KeyCode k : keys) scripted::Current().keys.push_back(k);
    bool ranOut = RunUntilKeysRunOut([&] { CopyMoveFiles(bbs.s()); });
    return !ranOut && scripted::Current().keys.empty();
  }
  bool Run(std::vector<KeyCode> keys) { return Run("C:\\IN", std::move(keys)); }

  // The progress screen as it stands (page 3).
  const Page& Progress() { return bbs.s().con.pages[3]; }
  // The key waits seen so far.
  const std::vector<scripted::Snapshot>& Waits() { return scripted::Current().waits; }
  // True when some key wait showed the text at the row and column.
  bool Saw(int row, int col, const std::string& text) {
    for (const auto& w : Waits())
      if (RowText(w.page, row, col, static_cast<int>(cp437Length(text))) == text) return true;
    return false;
  }
  static std::size_t cp437Length(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }

  // The not-moved list entry at a row: name (right-aligned) and reason.
  std::string NotMoved(int row) { return RowText(Progress(), row, 44, 32); }
  // The success list entry at a row: name, size and total bytes.
  std::string Moved(int row) { return RowText(Progress(), row, 3, 38); }

  void SetMTime(const std::string& relative, std::time_t t) {
    utimbuf times{t, t};
    ASSERT_EQ(utime(bbs.Host(relative).c_str(), &times), 0);
  }
  std::time_t MTime(const std::string& relative) {
    struct stat st;
    return ::stat(bbs.Host(relative).c_str(), &st) == 0 ? st.st_mtime : 0;
  }

  TestBbs bbs;
};

// The not-moved list line for a name and reason.
inline std::string NotMovedLine(const std::string& name, const std::string& reason) {
  return std::string(12 - name.size(), ' ') + name + " " + reason;
}
// The success list line for a name, size and total.
inline std::string MovedLine(const std::string& name, long size, long total) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%12s   %10ld   %10ld", name.c_str(), size, total);
  return buf;
}
