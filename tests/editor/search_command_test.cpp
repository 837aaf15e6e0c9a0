// Search: the kinds, Continue, wrapping with the shown record last, the
// kept kind and text, and a search over a large database.
#include <gtest/gtest.h>

#include <chrono>

#include "console/state.h"
#include "editor_fixture.h"

namespace {

using namespace key;

// Drives the whole editor through scripted keys: a test writes records, queues keys and runs until
// they are used up, so the last screen seen is the result. Position, beeps and the search state
// kept in the session are then checked.
class SearchTest : public EditorTest {
 protected:
  std::string Position(const Page& p) const { return Trim(RowText(p, 3, 51, 10)); }
};

// Snapshot w[i] is the screen after i keys. Four downs, s, n, five letters, Enter and two Continue
// pairs make 16 keys, and the wait that finds no key makes 17.
TEST_F(SearchTest, FindsTheNextMatchAndContinueWrapsRound) {
  std::vector<FixtureRecord> records;
  for (int i = 1; i <= 10; ++i) {
    std::string name = (i == 3 || i == 8) ? "MATCH" + std::to_string(i) + ".ZIP"
                                          : "FILE" + std::to_string(i) + ".ZIP";
    records.push_back({0, "None", name, '+', i, {}});
  }
  Start({}, records);
  scripted::PushKeys({kDown, kDown, kDown, kDown, 's', 'n'});
  scripted::PushText("match");
  EXPECT_TRUE(Run({kEnter, 's', 'C', 's', 'c'}));
  const auto& w = Waits();
  ASSERT_EQ(w.size(), 17u);
  EXPECT_EQ(Position(w[4].page), "5");
  const Page& options = w[5].page;
  EXPECT_EQ(RowText(options, 19, 2, 19), "╔╡ Search Options ╞");
  EXPECT_EQ(RowText(options, 20, 3, 74),
            Pad("        (A)rea, (P)ath, (N)ame, a(V)ail, (C)ontinue last, or (Q)uit.  ", 74));
  EXPECT_EQ(AttrAt(options, 20, 3), kHelpHigh);
  EXPECT_EQ(AttrAt(options, 20, 10), kHelpNormal);
  EXPECT_EQ(AttrAt(options, 20, 12), kHelpHigh);  // the "A"
  const Page& prompt = w[6].page;
  EXPECT_EQ(RowText(prompt, 20, 3, 33), "       Enter items to search for:");
  EXPECT_EQ(AttrAt(prompt, 20, 10), kHelpNormal);
  EXPECT_EQ(AttrAt(prompt, 20, 36), kW2Exchanged);
  EXPECT_EQ(AttrAt(prompt, 20, 71), kW2Exchanged);
  // Enter is key 12: from record 5 the search reaches 8. Continue then passes 10 and wraps to 3,
  // and the next one returns to 8.
  EXPECT_EQ(Position(w[12].page), "8");
  EXPECT_EQ(Position(w[14].page), "3");
  EXPECT_EQ(Position(w[16].page), "8");
  // The key window keeps its search title.
  EXPECT_EQ(RowText(w[16].page, 19, 3, 18), "╡ Search Options ╞");
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(bbs.s().editor.searchKind, 'N');
  EXPECT_EQ(bbs.s().editor.searchText, "MATCH");
}

// Two descriptions hold DOS, but only the first has a blank before it, and Nonesuch contains NONE;
// the searches for " dos" and "none" below depend on this.
const std::vector<TestBbs::Area> kAreas = {
    {"Games for DOS", "C:\\BBS\\G\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
    {"Nonesuch Utilities", "C:\\BBS\\U\\FILES.BBS", "C:\\FILES\\UTILS\\", '0'},
    {"DOSBOX Games", "C:\\BBS\\X\\FILES.BBS", "C:\\FILES\\DOSBOX\\", '0'},
};

const std::vector<FixtureRecord> kRecords = {
    {0, "None", "README.TXT", '+', 1, {}},
    {3, "C:\\FILES\\DOSBOX\\", "GAME.ZIP", '-', 2, {}},
    {2, "C:\\FILES\\UTILS\\", "UTIL.ARJ", '@', 3, {}},
    {1, "C:\\FILES\\GAMES\\", "DOSGAME.LZH", '+', 4, {}},
};

struct SearchCase {
  const char* name;
  std::vector<KeyCode> keys;  // from the shown record 1
  const char* position;       // shown afterwards
  int beeps;
};

// Each case starts on record 1, and the search tries 2, 3, 4 and then 1. So + finds record 4
// although record 1 has it too, and readme ends on record 1 again without a beep.
TEST_F(SearchTest, Kinds) {
  const SearchCase cases[] = {
      {"NameIsUpperCased", Keys("snzip\r"), "2", 0},
      {"PathIsUpperCased", Keys("sputils\r"), "3", 0},
      {"AreaDescription", Keys("sadosbox\r"), "2", 0},
      {"LeadingBlankCounts", Keys("sa dos\r"), "4", 0},
      {"NoneFindsAreaDescriptions", Keys("sanone\r"), "3", 0},
      {"NoneFindsRecordsWithoutArea", Keys("sanone\rsc"), "1", 0},
      {"Availability", Keys("sv@"), "3", 0},
      {"AvailabilityRefusesOtherKeys", Keys("svx+"), "4", 1},
      {"NothingMatchesBeepsOnce", Keys("snnothing\r"), "1", 1},
      {"OnlyTheShownRecordMatches", Keys("snreadme\r"), "1", 0},
      {"ContinueBeforeAnySearch", Keys("sc"), "1", 1},
      {"EmptyTextSearchesNothing", Keys("sn\r"), "1", 0},
      {"QuitSearchesNothing", Keys("sxQ"), "1", 1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The beep count would run on from case to case without the reset. The Continue case also
    // needs the earlier search text gone: with README kept, it would find record 1 and not beep.
    scripted::Reset();
    Start(kAreas, kRecords);
    Push(c.keys);
    EXPECT_TRUE(Run({}));
    EXPECT_EQ(Position(LastSeen()), c.position);
    EXPECT_EQ(Beeps(), c.beeps);
    EXPECT_EQ(bbs.s().con.shownPage, 2);
  }
}

TEST_F(SearchTest, EmptyTextChangesTheKindButKeepsTheText) {
  Start(kAreas, kRecords);
  Push(Keys("snzip\r"));  // finds 2
  Push(Keys("sp\r"));     // kind P, text still ZIP
  EXPECT_TRUE(Run({'s', 'c'}));
  EXPECT_EQ(bbs.s().editor.searchKind, 'P');
  EXPECT_EQ(bbs.s().editor.searchText, "ZIP");
  EXPECT_EQ(Position(LastSeen()), "2");  // no path holds ZIP
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(SearchTest, SpinnerTurnsOncePerCandidateWithoutReset) {
  Start(kAreas, kRecords);
  Push(Keys("snzip\rsc"));  // one candidate, then four (the shown record last)
  EXPECT_TRUE(Run({}));
  EXPECT_EQ(bbs.s().editor.position, 2);
  // One step reaches record 2; Continue then tries 3, 4, 1 and 2 itself, so 1 + 4 = 5. A reset
  // before the second search would leave 4.
  EXPECT_EQ(bbs.s().screens.spinnerPhase, 5);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SearchTest, NothingFoundInALargeDatabaseAnswersQuickly) {
  WriteLargeDatabase(kAreas, 100000);
  for (const char* keys : {"snNOSUCH\r", "saNOSUCH\r"}) {
    scripted::Reset();
    Push(Keys(keys));
    // The clock starts after the database is written, so the limit covers the editor's start and
    // one fruitless search, first by name, then by area description.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunMasterEditor(bbs.s()); }));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, TimeLimit(1.5)) << keys;
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(bbs.s().editor.position, 1);
  }
}

}  // namespace
