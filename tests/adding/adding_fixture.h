// A small BBS for the adding tests: configuration, areas, a start-up cycle,
// and helpers to put records into the master database and to script keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adding/adding_run.h"
#include "console/state.h"
#include "platform/keys.h"
#include "store/areas.h"
#include "store/database.h"
#include "store/records.h"
#include "support/test_bbs.h"

namespace adding_test {

inline std::vector<TestBbs::Area> DefaultAreas() {
  return {{"Games", "C:\\BBS\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
          {"Utilities", "C:\\BBS\\UTILS\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
          {"CD-ROM", "C:\\BBS\\CD\\FILES.BBS", "C:\\CD\\", '1'}};
}

struct AddingBbs {
  explicit AddingBbs(const std::vector<TestBbs::Area>& areas = DefaultAreas()) {
    bbs.WriteConfig();
    bbs.WriteAreas(areas);
    bbs.StartCycle();
  }
  State& s() { return bbs.s(); }

  // The settings and results of the adding operation a test runs.
  AddingRun run;

  // Appends one record at indexCount + 1 (index, master and description).
  void AddRecord(const std::string& name, std::int16_t area = 0, const std::string& path = "None",
                 char availability = '+', std::int32_t size = 100,
                 const std::string& firstLine = "") {
    State& st = s();
    const std::int32_t n = st.db.indexCount + 1;
    IndexRecord index;
    index.area = area;
    index.name = PadRight(name, 12);
    index.masterRecord = n;
    MasterRecord master;
    master.availability = availability;
    master.path = PadRight(path, 64);
    master.name = PadRight(name, 12);
    master.size = size;
    DescriptionRecord description;
    description.text = PadRight(firstLine, kDescriptionTextLength);
    ASSERT_FALSE(WriteIndex(st.db, n, index));
    ASSERT_FALSE(WriteMaster(st.db, n, master));
    ASSERT_FALSE(WriteDescription(st.db, n, description));
    st.db.indexCount = n;
    st.db.masterCount = n;
  }

  // The records as the files hold them now.
  IndexRecord IndexAt(std::int32_t k) {
    IndexRecord record;
    EXPECT_FALSE(ReadIndex(s().db, k, record));
    return record;
  }
  MasterRecord MasterAt(std::int32_t n) {
    MasterRecord record;
    EXPECT_FALSE(ReadMaster(s().db, n, record));
    return record;
  }
  DescriptionRecord DescriptionAt(std::int32_t n) {
    DescriptionRecord record;
    EXPECT_FALSE(ReadDescription(s().db, n, record));
    return record;
  }

  // Makes area n the area an area import adds into.
  void ChooseArea(int n) {
    AreaRecord area;
    ASSERT_FALSE(ReadArea(s().db, n, area));
    run.area = DecodeCurrentArea(area);
  }

  // A file of the given size under the drive root ("UP/GAME.ZIP").
  void MakeFile(const std::string& relative, std::size_t size = 10) {
    std::size_t slash = relative.rfind('/');
    if (slash != std::string::npos) bbs.MakeDir(relative.substr(0, slash));
    bbs.WriteFile(relative, std::string(size, 'x'));
  }

  TestBbs bbs;
};

inline void Keys(std::initializer_list<KeyCode> keys) {
  scripted::PushKeys(keys);
}
inline void Text(const std::string& text) {
  scripted::PushText(text);
}

// Replaces the path prompt's proposed path by the typed one and accepts it.
inline void TypePath(const std::string& path) {
  Keys({key::kCtrlEnd});
  Text(path);
  Keys({key::kEnter});
}

// Every key wait whose shown page has the text at the position.
inline std::vector<int> WaitsShowing(int row, int col, const std::string& utf8) {
  std::vector<int> found;
  const auto& waits = scripted::Current().waits;
  for (std::size_t i = 0; i < waits.size(); ++i)
    if (RowText(waits[i].page, row, col, static_cast<int>(utf8.size())) == utf8)
      found.push_back(static_cast<int>(i));
  return found;
}

// The names of the new-file list, trailing blanks removed.
inline std::vector<std::string> NewNames(const AddingRun& run) {
  std::vector<std::string> names;
  for (const NewFileEntry& e : run.newFiles) names.push_back(TrimRight(e.name));
  return names;
}

}  // namespace adding_test
