// The record search on a small database: each kind, the wrap round with the
// position searched from examined last, and one progress step per position.
#include "jobs/editor/record_search.h"

#include <gtest/gtest.h>

#include "jobs/maintenance/reindex.h"
#include "jobs/small_database.h"

namespace {

using namespace jobs_test;

class SearchJob : public SmallDatabase {
 protected:
  void SetUp() override {
    SmallDatabase::SetUp();
    Make({{"ALPHA.ZIP", "C:\\A\\"},
          {"BETA.ARJ", "C:\\B\\", '-'},
          {"GAMMA.ZIP", "C:\\A\\", '@'},
          {"DELTA.LZH", "C:\\ELSEWHERE\\"}},
         {{"Utilities", "", "C:\\A\\"}, {"Games", "", "C:\\B\\"}});
    ASSERT_FALSE(RebuildIndex(db_, NoProgress()).error);  // entries carry their areas
  }
  // The name at the position found, or "-" without a match.
  std::string Find(SearchKind kind, const std::string& text, std::int32_t from) {
    const SearchOutcome outcome = FindNextRecord(db_, {kind, text}, from, NoProgress());
    EXPECT_FALSE(outcome.error);
    if (!outcome.found) return "-";
    IndexRecord entry;
    EXPECT_FALSE(ReadIndex(db_, outcome.position, entry));
    return TrimRight(entry.name);
  }
};

TEST_F(SearchJob, EachKindFindsTheNextMatchWrappingRound) {
  struct Case {
    SearchKind kind;
    std::string text;
    std::int32_t from;
    std::string found;
  };
  const Case cases[] = {
      {SearchKind::name, "ZIP", 1, "GAMMA.ZIP"},
      {SearchKind::name, "ZIP", 3, "ALPHA.ZIP"},    // wraps round
      {SearchKind::name, "ALPHA", 1, "ALPHA.ZIP"},  // the position searched from comes last
      {SearchKind::name, "zip", 1, "-"},            // the text is upper case already
      {SearchKind::path, "ELSEWHERE", 1, "DELTA.LZH"},
      {SearchKind::availability, "-", 4, "BETA.ARJ"},
      {SearchKind::availability, "@", 1, "GAMMA.ZIP"},
      {SearchKind::area, "GAMES", 1, "BETA.ARJ"},
      {SearchKind::area, "NONE", 1, "DELTA.LZH"},  // a path of no area: area 0
      {SearchKind::none, "", 1, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.kind, c.text, c.from), c.found) << c.text;
}

TEST_F(SearchJob, WithoutAMatchEveryPositionIsExaminedOnceAndTheSearchEndsWhereItBegan) {
  RecordedProgress progress;
  const SearchOutcome outcome = FindNextRecord(db_, {SearchKind::name, "NOWHERE"}, 2, progress);
  EXPECT_FALSE(outcome.found);
  EXPECT_EQ(outcome.position, 2);
  EXPECT_EQ(progress.steps, db_.indexCount);
  EXPECT_EQ(progress.begun, std::vector<JobStage>{JobStage::searching});
}

}  // namespace
