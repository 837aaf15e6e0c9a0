// The jobs that write from the database refuse one of a broken shape and
// write nothing; any command first mends what a killed append left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "command_fixture.h"
#include "store/records.h"

namespace {

// A copy of every file of a BBS, directories included.
void CopyInto(const TestBbs& from, TestBbs& to) {
  for (const auto& [path, bytes] : from.Files()) {
    to.MakeDir(std::filesystem::path(path).parent_path().string());
    to.WriteFile(path, bytes);
  }
}

// The master file's bytes with every record's reserved bytes zero.
std::string WithoutBlocks(std::string master) {
  for (std::size_t at = kMasterReservedOffset; at < master.size(); at += kMasterLength)
    master.replace(at, std::min<std::size_t>(53, master.size() - at),
                   std::min<std::size_t>(53, master.size() - at), '\0');
  return master;
}

class DatabaseShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({{"Utilities", "C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\", '0'},
                    {"Games", "C:\\FILES\\GAMES\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'}});
    bbs.MakeDir("FILES/UTIL");
    bbs.MakeDir("FILES/GAMES");
    bbs.MakeDir("INCOMING");
    bbs.WriteFile("FILES/UTIL/A.ZIP", "a");
    bbs.WriteFile("FILES/UTIL/B.ZIP", "bb");
    bbs.WriteFile("FILES/UTIL/FILES.BBS", "A.ZIP        old listing\r\n");
    bbs.WriteFile("INCOMING/B.ZIP", "new bytes");
    bbs.WriteFile("CORV/CORVDATA.BBS",
                  MasterBytes('+', util, "A.ZIP", 1) + MasterBytes('+', util, "B.ZIP", 2));
    bbs.WriteFile("CORV/DESCFILE.BBS", std::string(2 * kDescriptionLength, ' '));
    bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "A.ZIP", 1) + IndexBytes(1, "B.ZIP", 2));
  }
  TestBbs bbs;
  const std::string util = "C:\\FILES\\UTIL\\";
};

struct Damage {
  const char* name;
  const char* file;  // below CORV/
  std::string bytes;
  bool remove;
  const char* problem;
};

// Every damage with every writing command: status 1, the reason and the
// advice on one error line, and every file of the BBS as it was.
TEST_F(DatabaseShapeTest, WritingCommandsRefuseABrokenDatabaseAndWriteNothing) {
  const Damage damages[] = {
      {"master file missing", "CORVDATA.BBS", "", true, "CORVDATA.BBS is missing"},
      {"descriptions missing", "DESCFILE.BBS", "", true, "DESCFILE.BBS is missing"},
      {"index missing", "CORVDATA.IDX", "", true, "CORVDATA.IDX is missing"},
      {"entry past the end", "CORVDATA.IDX", IndexBytes(1, "A.ZIP", 1) + IndexBytes(1, "B.ZIP", 3),
       false, "CORVDATA.IDX entry 2 points at record 3, outside CORVDATA.BBS"},
      {"records without an index", "CORVDATA.IDX", "", false, "CORVDATA.IDX is empty"},
  };
  const char* commands[] = {"lists", "sort", "copy C:\\INCOMING --overwrite",
                            "move C:\\INCOMING --overwrite"};
  for (const Damage& d : damages) {
    for (const char* command : commands) {
      SCOPED_TRACE(std::string(d.name) + ": " + command);
      TestBbs copy;
      CopyInto(bbs, copy);
      const std::string file = std::string("CORV/") + d.file;
      if (d.remove)
        std::remove(copy.Host(file).c_str());
      else
        copy.WriteFile(file, d.bytes);
      const auto before = copy.Files();
      CommandRun run = RunCommandOn(copy, command);
      EXPECT_EQ(run.status, 1) << run.errors;
      EXPECT_NE(run.log.find(std::string("the database is broken: ") + d.problem +
                             "; run corvantile check --repair"),
                std::string::npos)
          << run.log;
      EXPECT_EQ(copy.Files(), before);
      EXPECT_FALSE(copy.Exists(file) && d.remove) << "a missing file was created";
    }
  }
}

// check --repair mends what it names, and the refused job runs after it.
TEST_F(DatabaseShapeTest, AfterTheRepairTheListsAreWritten) {
  bbs.WriteFile("CORV/CORVDATA.IDX", IndexBytes(1, "A.ZIP", 1) + IndexBytes(1, "B.ZIP", 9));
  EXPECT_EQ(RunCommandOn(bbs, "lists").status, 1);
  RunCommandOn(bbs, "check --repair");
  CommandRun lists = RunCommandOn(bbs, "lists --files-bbs");
  EXPECT_EQ(lists.status, 0) << lists.log;
  EXPECT_NE(bbs.ReadFile("FILES/UTIL/FILES.BBS").find("B.ZIP"), std::string::npos);
}

// A fresh database (no data files at all) is no broken one.
TEST_F(DatabaseShapeTest, NoDataFilesAtAllIsSound) {
  for (const char* f : {"CORVDATA.BBS", "DESCFILE.BBS", "CORVDATA.IDX"})
    std::remove(bbs.Host(std::string("CORV/") + f).c_str());
  CommandRun run = RunCommandOn(bbs, "sort");
  EXPECT_EQ(run.status, 0) << run.log;
}

// What an append killed at each of its steps leaves, then a command: each
// file once, every file whole, and check finds nothing.
TEST_F(DatabaseShapeTest, AnyCommandMendsAKilledAppend) {
  const std::string a = MasterBytes('+', util, "A.ZIP", 1);
  const std::string b = MasterBytes('+', util, "B.ZIP", 2);
  const std::string desc(kDescriptionLength, ' ');
  const std::string entryA = IndexBytes(1, "A.ZIP", 1);
  const std::string entryB = IndexBytes(1, "B.ZIP", 2);
  struct Kill {
    const char* name;
    std::string master, descriptions, index;
  };
  const Kill kills[] = {
      {"in the description", a, desc + desc.substr(0, 100), entryA},
      {"after the description", a, desc + desc, entryA},
      {"in the master record", a + b.substr(0, 92), desc + desc, entryA},
      {"after the master record", a + b, desc + desc, entryA},
      {"in the index entry", a + b, desc + desc, entryA + entryB.substr(0, 4)},
  };
  for (const Kill& k : kills) {
    for (const char* command : {"sort", "import", "add C:\\INCOMING --area 1"}) {
      SCOPED_TRACE(std::string(k.name) + ": " + command);
      TestBbs copy;
      CopyInto(bbs, copy);
      copy.MakeDir("FILES/GAMES");  // the copy takes files only
      std::remove(copy.Host("INCOMING/B.ZIP").c_str());
      copy.WriteFile("CORV/CORVDATA.BBS", k.master);
      copy.WriteFile("CORV/DESCFILE.BBS", k.descriptions);
      copy.WriteFile("CORV/CORVDATA.IDX", k.index);
      CommandRun run = RunCommandOn(copy, command);
      EXPECT_EQ(run.status, 0) << run.log;
      // B.ZIP is in once when its master record was written whole, or when
      // the command is the import that finds it; otherwise not at all.
      const bool bWritten = k.master == a + b || std::string(command) == "import";
      // A record the import appends anew carries a block of its own (dated,
      // its content hashed); its fields are the ones the killed append wrote.
      EXPECT_EQ(WithoutBlocks(copy.ReadFile("CORV/CORVDATA.BBS")), bWritten ? a + b : a);
      EXPECT_EQ(copy.ReadFile("CORV/CORVDATA.IDX"), bWritten ? entryA + entryB : entryA);
      EXPECT_EQ(copy.ReadFile("CORV/DESCFILE.BBS").size() % kDescriptionLength, 0u);
      CommandRun check = RunCommandOn(copy, "check");
      EXPECT_EQ(check.status, 0) << check.log;
    }
  }
}

}  // namespace
