// Global path changes: a path rewrite in the record form moves every record
// of the old path when, and only when, the rewritten record is saved.
#include <gtest/gtest.h>

#include <chrono>

#include "console/state.h"
#include "editor_fixture.h"

namespace {

using namespace key;

const std::vector<TestBbs::Area> kAreas = {
    {"Games", "C:\\BBS\\G\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
    {"Utilities", "C:\\BBS\\U\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
};

class GlobalChangeTest : public EditorTest {
 protected:
  void SetUp() override {
    Start(kAreas, {
                      {1, "C:\\FILES\\GAMES\\", "A.ZIP", '+', 1, {}},
                      {1, "C:\\FILES\\GAMES\\", "B.ZIP", '+', 2, {}},
                      {1, "C:\\FILES\\GAMES\\OLD\\", "C.ZIP", '+', 3, {}},
                      {1, "c:\\files\\games\\", "D.ZIP", '+', 4, {}},
                      {0, "C:\\FILES\\GAMES\\", "E.ZIP", '-', 5, {}},
                      {2, "C:\\FILES\\UTILS\\", "F.ZIP", '+', 6, {}},
                  });
    masterBefore = MasterBytes();
    indexBefore = IndexBytes();
    areasBefore = AreaBytes();
  }
  // Keys that rewrite the shown record's path to the text (Path field, E,
  // the note, the path edit).
  static void PushPathRewrite(const std::string& path, bool fromFieldOne = true) {
    if (fromFieldOne) scripted::PushKeys({kDown});
    scripted::PushKeys({kEnter, 'e', 'x', kCtrlEnd});
    scripted::PushText(path);
    scripted::PushKeys({kEnter});
  }
  // The master file with the path of the records replaced.
  std::string MasterWithPath(std::initializer_list<int> records, const std::string& path) const {
    std::string bytes = masterBefore;
    for (int n : records) bytes.replace((n - 1) * kMasterLength + 1, 64, PadRight(path, 64));
    return bytes;
  }
  bool SawProgressWindow() const {
    for (const auto& w : Waits())
      if (RowText(w.page, 13, 20, 22) == "Making Global Changes.") return true;
    return false;
  }
  std::string masterBefore, indexBefore, areasBefore;
};

TEST_F(GlobalChangeTest, SavingMovesEveryRecordOfTheOldPath) {
  scripted::PushKeys({'e'});
  PushPathRewrite("D:\\GAMES\\");
  EXPECT_FALSE(Run({'q', 'y', 'q'}));
  // A, B and E had the old path; C is deeper, D differs in case, F is elsewhere.
  EXPECT_EQ(MasterBytes(), MasterWithPath({1, 2, 5}, "D:\\GAMES\\"));
  EXPECT_EQ(IndexBytes(), indexBefore);  // area numbers and names as they were
  std::string areas = areasBefore;
  areas.replace(160, 80, PadRight("D:\\GAMES\\", 64) + std::string(1, '\0') + std::string(15, ' '));
  EXPECT_EQ(AreaBytes(), areas);
  EXPECT_FALSE(bbs.s().editor.globalChangePending);
}

TEST_F(GlobalChangeTest, TheNoteAndTheProgressWindow) {
  scripted::PushKeys({'e'});
  PushPathRewrite("D:\\GAMES\\");
  EXPECT_FALSE(Run({'q', 'y', 'q'}));
  const Page& note = Waits()[4].page;
  EXPECT_EQ(RowText(note, 11, 18, 48), "NOTE  - Path changes are made by file area.  All");
  EXPECT_EQ(AttrAt(note, 11, 18), kW2High);
  EXPECT_EQ(AttrAt(note, 11, 23), kW2Normal);
  EXPECT_EQ(RowText(note, 15, 18, 49), "use the File Area Configuraton Option.           ");
  EXPECT_EQ(RowText(note, 16, 17, 19), "══╡ Press Any Key ╞");
  EXPECT_EQ(AttrAt(note, 16, 21), kW2High);
  const Page& editing = Waits()[6].page;  // after Ctrl+End
  EXPECT_EQ(RowText(editing, 18, 3, 20), "╡ Editing Commands ╞");
  EXPECT_EQ(AttrAt(editing, 5, 9), kW1Exchanged);
  // The browser shows the saved record with its new path.
  EXPECT_EQ(RowText(LastSeen(), 5, 9, 64), Pad("D:\\GAMES\\", 64));
  EXPECT_EQ(bbs.s().screens.spinnerPhase, 6);  // one step per index entry, from 0
}

TEST_F(GlobalChangeTest, DeclinedSaveRunsNoPassAndLaterSavesMoveNothing) {
  scripted::PushKeys({'e'});
  PushPathRewrite("D:\\GAMES\\");
  scripted::PushKeys({'q', 'n'});
  // Then record 2: change its availability and save it.
  EXPECT_FALSE(Run({kDown, 'e', kRight, kEnter, ' ', kEnter, 'q', 'y', 'q'}));
  EXPECT_FALSE(SawProgressWindow());
  std::string expect = masterBefore;
  expect[kMasterLength] = '-';
  EXPECT_EQ(MasterBytes(), expect);
  // The rewrite of FILECFG.PRO stays.
  EXPECT_EQ(AreaText(1, 160), PadRight("D:\\GAMES\\", 64));
}

TEST_F(GlobalChangeTest, ASecondRewriteBeforeTheSaveMovesTheRecordsOfTheFirstPath) {
  scripted::PushKeys({'e'});
  PushPathRewrite("D:\\TYPO\\");
  PushPathRewrite("D:\\GAMES\\", false);
  EXPECT_FALSE(Run({'q', 'y', 'q'}));
  EXPECT_EQ(MasterBytes(), MasterWithPath({1, 2, 5}, "D:\\GAMES\\"));
  EXPECT_EQ(AreaText(1, 160), PadRight("D:\\GAMES\\", 64));
}

TEST_F(GlobalChangeTest, EmptyPathEditChangesNothing) {
  scripted::PushKeys({'e', kDown, kEnter, 'e', 'x', kEsc});
  EXPECT_FALSE(Run({'q', 'q'}));
  EXPECT_EQ(MasterBytes(), masterBefore);
  EXPECT_EQ(AreaBytes(), areasBefore);
  EXPECT_FALSE(bbs.s().editor.changesMade);
}

TEST_F(GlobalChangeTest, PassFollowsTheIndexAndSkipsNothingElse) {
  // An index entry with masterRecord 0 stands for record 1, as the browser shows it.
  std::string index = IndexBytes();
  index[4 * kIndexLength + 14] = 0;  // entry 5 (E.ZIP) now points at record 1
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  scripted::PushKeys({'e'});
  PushPathRewrite("D:\\GAMES\\");
  EXPECT_FALSE(Run({'q', 'y', 'q'}));
  // Record 5 is reached through no index entry any more and keeps its path.
  EXPECT_EQ(MasterBytes(), MasterWithPath({1, 2}, "D:\\GAMES\\"));
}

TEST_F(EditorTest, GlobalChangeOverALargeDatabaseIsOnePass) {
  WriteLargeDatabase(kAreas, 100000);
  scripted::PushKeys({kDown, 'e', kDown, kEnter, 'e', 'x', kCtrlEnd});  // record 2 has area 2
  scripted::PushText("D:\\GAMES\\");
  scripted::PushKeys({kEnter, 'q', 'y'});
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Run({}));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, TimeLimit(3.0));
  for (int n : {1, 2, 50000, 100000})
    EXPECT_EQ(MasterOnDisk(n).path, PadRight("D:\\GAMES\\", 64)) << n;
  EXPECT_EQ(MasterBytes().size(), 100000u * kMasterLength);
}

}  // namespace
