// The copy/move job on a small database: what becomes of each file of the
// source directory under each policy, without a console.
#include "jobs/transfer/copy_move.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "jobs/small_database.h"
#include "support/test_bbs.h"

namespace {

using namespace jobs_test;

class CopyMoveJob : public SmallDatabase {
 protected:
  // The database and the source directory C:\IN holding the given files
  // (each four bytes).
  void MakeWithSource(const std::vector<Entry>& entries, const std::vector<std::string>& files) {
    Make(entries);
    fs::create_directories(root_ + "/IN");
    for (const std::string& name : files) Write("IN/" + name, "data");
  }
  CopyMoveOutcome Run(const CopyMovePolicy& policy, CopyMoveFace& face = NoCopyMoveFace(),
                      std::optional<std::int32_t> freeBytes = std::nullopt) {
    CopyMoveRequest request;
    request.sourceDir = "C:\\IN\\";
    request.files = ListSourceFiles(dos_, request.sourceDir);
    request.fixedDiskFree = freeBytes;
    return RunCopyMove(db_, dos_, request, policy, face);
  }
  bool Exists(const std::string& relative) { return fs::exists(root_ + "/" + relative); }

  static std::map<std::string, FileResult> ResultsOf(const CopyMoveOutcome& outcome) {
    std::map<std::string, FileResult> results;
    for (const FileOutcome& f : outcome.files) results[f.file.name] = f.result;
    return results;
  }
  static CopyMovePolicy Decided(TransferMode mode) {
    CopyMovePolicy policy;
    policy.mode = mode;
    policy.createDirectories = Decision::yes;
    policy.overwrite = Decision::yes;
    policy.skipFailed = Decision::yes;
    return policy;
  }
};

// A face that writes down the questions it was asked and answers them.
class AnsweringFace : public CopyMoveFace {
 public:
  bool createAnswer = false, overwriteAnswer = false;
  std::vector<std::string> asked;
  bool CreateDirectories(const std::string& d) override {
    asked.push_back("create " + d);
    return createAnswer;
  }
  bool Overwrite(const std::string& t) override {
    asked.push_back("overwrite " + t);
    return overwriteAnswer;
  }
};

TEST_F(CopyMoveJob, EachFileEndsWithTheResultOfItsRecord) {
  MakeWithSource(
      {{"ON.ZIP", "C:\\A\\"},
       {"OFF.ZIP", "C:\\A\\", '-'},
       {"CD.ZIP", "C:\\A\\", '@'},
       {"ODD.ZIP", "C:\\A\\", 'x'},
       {"NOPATH.ZIP", "None"},
       {"BLANK.ZIP", ""},
       {"", "C:\\A\\"}},
      {"ON.ZIP", "OFF.ZIP", "CD.ZIP", "ODD.ZIP", "NOPATH.ZIP", "BLANK.ZIP", "NEW.ZIP", "NODOT"});
  fs::create_directories(root_ + "/A");
  const CopyMoveOutcome outcome = Run(Decided(TransferMode::copy));
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.end, RunEnd::allFiles);
  const std::map<std::string, FileResult> expected = {
      {"ON.ZIP", FileResult::transferred},   {"OFF.ZIP", FileResult::offLineLeft},
      {"CD.ZIP", FileResult::cdRom},         {"ODD.ZIP", FileResult::notOnLine},
      {"NOPATH.ZIP", FileResult::noPath},    {"BLANK.ZIP", FileResult::noPath},
      {"NEW.ZIP", FileResult::notInDatabase}};  // NODOT has no extension: not taken up
  EXPECT_EQ(ResultsOf(outcome), expected);
  EXPECT_EQ(outcome.tally.transferred, 1);
  EXPECT_EQ(outcome.tally.totalBytes, 4);
  EXPECT_TRUE(Exists("A/ON.ZIP"));
  EXPECT_TRUE(Exists("IN/ON.ZIP"));  // copied, not moved
  EXPECT_EQ(ReasonText(FileResult::notInDatabase), "NOT In CORVDATA.BBS");
  EXPECT_EQ(ReasonText(FileResult::offLineLeft), "-Marked As OFF-LINE");
}

TEST_F(CopyMoveJob, OverwriteAndDirectoryPoliciesDecideWithoutAsking) {
  struct Case {
    Decision overwrite, create;
    FileResult existing, missing;
  };
  for (const Case& c :
       {Case{Decision::yes, Decision::yes, FileResult::transferred, FileResult::transferred},
        Case{Decision::no, Decision::no, FileResult::overwriteDenied,
             FileResult::directoryMissing}}) {
    SCOPED_TRACE(c.overwrite == Decision::yes ? "yes" : "no");
    CloseDatabase(db_);
    fs::remove_all(root_ + "/A");
    fs::remove_all(root_ + "/NEW");
    MakeWithSource({{"OLD.ZIP", "C:\\A\\"}, {"DEEP.ZIP", "C:\\NEW\\ER\\"}},
                   {"OLD.ZIP", "DEEP.ZIP"});
    fs::create_directories(root_ + "/A");
    Write("A/OLD.ZIP", "previous");
    CopyMovePolicy policy = Decided(TransferMode::move);
    policy.overwrite = c.overwrite;
    policy.createDirectories = c.create;
    const CopyMoveOutcome outcome = Run(policy);
    EXPECT_EQ(outcome.end, RunEnd::allFiles);
    EXPECT_EQ(ResultsOf(outcome), (std::map<std::string, FileResult>{{"OLD.ZIP", c.existing},
                                                                     {"DEEP.ZIP", c.missing}}));
    const bool moved = c.overwrite == Decision::yes;
    EXPECT_EQ(Read("A/OLD.ZIP"), moved ? "data" : "previous");
    EXPECT_EQ(Exists("IN/OLD.ZIP"), !moved);
    EXPECT_EQ(Exists("NEW/ER/DEEP.ZIP"), moved);
    EXPECT_EQ(Exists("IN/DEEP.ZIP"), !moved);
  }
}

// Targets are found in any case, under either spelling of their directory:
// an old file spelled in lower case is the one asked about and replaced.
TEST_F(CopyMoveJob, AnExistingTargetIsFoundInAnyCaseUnderEitherSpellingOfItsDirectory) {
  MakeWithSource({{"OLD.ZIP", "C:\\A\\"}, {"TWO.ZIP", "c:\\a\\"}}, {"OLD.ZIP", "TWO.ZIP"});
  fs::create_directories(root_ + "/A");
  Write("A/old.zip", "previous");
  AnsweringFace face;
  face.overwriteAnswer = true;
  CopyMovePolicy policy = Decided(TransferMode::copy);
  policy.overwrite = Decision::ask;
  const CopyMoveOutcome outcome = Run(policy, face);
  EXPECT_EQ(outcome.end, RunEnd::allFiles);
  EXPECT_EQ(ResultsOf(outcome),
            (std::map<std::string, FileResult>{{"OLD.ZIP", FileResult::transferred},
                                               {"TWO.ZIP", FileResult::transferred}}));
  EXPECT_EQ(face.asked, std::vector<std::string>{"overwrite C:\\A\\OLD.ZIP"});
  EXPECT_EQ(Read("A/old.zip"), "data");
  EXPECT_FALSE(Exists("A/OLD.ZIP"));
  EXPECT_EQ(Read("A/TWO.ZIP"), "data");
}

TEST_F(CopyMoveJob, AskingPoliciesPutTheQuestionsToTheFaceAndARefusalEndsTheRun) {
  MakeWithSource({{"OLD.ZIP", "C:\\A\\"}, {"DEEP.ZIP", "C:\\NEW\\"}}, {"OLD.ZIP", "DEEP.ZIP"});
  fs::create_directories(root_ + "/A");
  Write("A/OLD.ZIP", "previous");
  CopyMovePolicy policy = Decided(TransferMode::copy);
  policy.overwrite = Decision::ask;
  policy.createDirectories = Decision::ask;
  AnsweringFace face;
  const CopyMoveOutcome outcome = Run(policy, face);
  // The directory listing order decides which comes first; each file was
  // asked about exactly once, and the missing directory ended the run.
  EXPECT_EQ(outcome.end, RunEnd::refused);
  EXPECT_FALSE(Exists("NEW"));
  EXPECT_EQ(Read("A/OLD.ZIP"), "previous");
  for (const std::string& q : face.asked)
    EXPECT_TRUE(q == "create C:\\NEW\\" || q == "overwrite C:\\A\\OLD.ZIP") << q;
  EXPECT_EQ(face.asked.back(), "create C:\\NEW\\");
}

TEST_F(CopyMoveJob, OffLineFilesAreDeletedMovedOrLeft) {
  struct Case {
    OffLineAction action;
    FileResult result;
    bool inSource, inArchive;
  };
  for (const Case& c : {Case{OffLineAction::leave, FileResult::offLineLeft, true, false},
                        Case{OffLineAction::remove, FileResult::offLineDeleted, false, false},
                        Case{OffLineAction::moveAway, FileResult::offLineMoved, false, true}}) {
    CloseDatabase(db_);
    fs::remove_all(root_ + "/ARCH");
    MakeWithSource({{"GONE.ZIP", "C:\\A\\", '-'}}, {"GONE.ZIP"});
    CopyMovePolicy policy = Decided(TransferMode::copy);
    policy.offLine = c.action;
    policy.offLineDestination = "c:\\arch";
    const CopyMoveOutcome outcome = Run(policy);
    ASSERT_EQ(outcome.files.size(), 1u);
    EXPECT_EQ(outcome.files[0].result, c.result);
    EXPECT_EQ(Exists("IN/GONE.ZIP"), c.inSource);
    EXPECT_EQ(Exists("ARCH/GONE.ZIP"), c.inArchive);
    EXPECT_EQ(outcome.tally.transferred, 0);  // off-line files never count as transferred
  }
}

TEST_F(CopyMoveJob, NoRoomOnTheDestinationEndsTheRunBeforeTheTransfer) {
  MakeWithSource({{"BIG.ZIP", "C:\\A\\"}}, {"BIG.ZIP"});
  fs::create_directories(root_ + "/A");
  // 4 bytes need more than 1000 left over: 1004 free is one byte short.
  EXPECT_EQ(Run(Decided(TransferMode::copy), NoCopyMoveFace(), 1004).end, RunEnd::noRoom);
  EXPECT_FALSE(Exists("A/BIG.ZIP"));
  EXPECT_EQ(Run(Decided(TransferMode::copy), NoCopyMoveFace(), 1005).end, RunEnd::allFiles);
  EXPECT_TRUE(Exists("A/BIG.ZIP"));
}

// A move lists each directory once: 20,000 uploads into one area take no
// more than twice their copy (a move that looks up its growing target per
// file takes a hundred times as long at this size).
TEST_F(CopyMoveJob, AMoveOfManyUploadsIntoOneAreaIsLinear) {
  constexpr int kFiles = 20000;
  std::vector<Entry> entries;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "U%07d.TXT", i);
    names.push_back(name);
    entries.push_back({name, "C:\\A\\"});
  }
  MakeWithSource(entries, names);
  fs::create_directories(root_ + "/A");
  auto timed = [&](TransferMode mode) {
    const auto start = std::chrono::steady_clock::now();
    const CopyMoveOutcome outcome = Run(Decided(mode));
    EXPECT_EQ(outcome.tally.transferred, kFiles);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double copySeconds = timed(TransferMode::copy);
  // The move starts from the same records (their sizes to be set again)
  // and an empty area.
  fs::remove_all(root_ + "/A");
  fs::create_directories(root_ + "/A");
  CloseDatabase(db_);
  Make(entries);
  const double moveSeconds = timed(TransferMode::move);
  EXPECT_LE(moveSeconds, TimeLimit(2 * copySeconds + 0.5))
      << "copy " << copySeconds << " s, move " << moveSeconds << " s";
  EXPECT_TRUE(fs::is_empty(root_ + "/IN"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/A"), fs::directory_iterator{}), kFiles);
}

// The record of a transferred file takes its size; one whose size is right
// is left alone. The job reports the size it replaced.
TEST_F(CopyMoveJob, TheRecordTakesTheSizeOfTheFileNowInPlace) {
  for (TransferMode mode : {TransferMode::copy, TransferMode::move}) {
    MakeWithSource({{"NEW.ZIP", "C:\\A\\"}, {"SAME.ZIP", "C:\\A\\"}}, {"NEW.ZIP"});
    fs::create_directories(root_ + "/A");
    Write("A/NEW.ZIP", std::string(749, 'o'));     // the file it replaces
    Write("IN/SAME.ZIP", std::string(2000, 's'));  // the size record 2 holds
    const CopyMoveOutcome outcome = Run(Decided(mode));
    ASSERT_EQ(outcome.files.size(), 2u);
    for (const FileOutcome& f : outcome.files) {
      EXPECT_EQ(f.result, FileResult::transferred);
      const std::optional<std::int32_t> before =
          f.file.name == "NEW.ZIP" ? std::optional<std::int32_t>(1000) : std::nullopt;
      EXPECT_EQ(f.recordSizeBefore, before) << f.file.name;
    }
    EXPECT_EQ(Read("A/NEW.ZIP"), "data");
    MasterRecord m;
    ASSERT_FALSE(ReadMaster(db_, 1, m));
    EXPECT_EQ(m.size, 4);
    ASSERT_FALSE(ReadMaster(db_, 2, m));
    EXPECT_EQ(m.size, 2000);
    CloseDatabase(db_);
    fs::remove_all(root_ + "/A");
  }
}

TEST_F(CopyMoveJob, AnUnreadableIndexIsAnErrorValue) {
  MakeWithSource({{"ON.ZIP", "C:\\A\\"}}, {"ON.ZIP"});
  fs::remove(root_ + "/CORV/CORVDATA.IDX");
  const CopyMoveOutcome outcome = Run(Decided(TransferMode::copy));
  EXPECT_EQ(outcome.end, RunEnd::fileError);
  EXPECT_EQ(outcome.error.fileName, "CORVDATA.IDX");
  EXPECT_TRUE(outcome.files.empty());
}

}  // namespace
