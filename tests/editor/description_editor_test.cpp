// The description editor: its keys as scripts over a text, and its screen
// with the search for the file that View Docs opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/state.h"
#include "editor/description_text.h"
#include "editor_fixture.h"

namespace {

using namespace key;
// Checks the description editor on two levels. The key scripts feed ApplyDescriptionKey directly
// with a text and a cursor, while the screen tests open the editor from the record form and check
// windows, colours, cursor and stored bytes. A description is one flat text of eleven lines of 45
// characters; line and pos count from 1, and pos 1 is screen column 9. Before the editor appears
// the record's file is looked for, and if it is not found an error window takes the next keys,
// which is why several scripts start with Esc.
constexpr KeyCode kCtrlA = 1, kCtrlE = 5;

// Lays lines out the way the editor keeps them: no line breaks, each padded to 45, the whole to
// 495. In {"ABC", "DEF"} the D stands at offset 45. Lines left out become blanks, so lists that
// differ only in trailing blank lines give the same text.
std::string Text(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += PadRight(l, 45);
  return PadRight(t, 495);
}

std::vector<KeyCode> Cat(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The parentheses matter: braces would be taken as a list of the two values n and k instead of n
// copies of k.
std::vector<KeyCode> Repeat(KeyCode k, int n) {
  return std::vector<KeyCode>(n, k);
}

// Holds 45 different characters, exactly one full line, so a shift by one or a cut at the margin
// shows up. It must stay above kScripts, which copies it during static initialisation in order of
// definition.
const std::string k45 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHI";

// line and pos say where the cursor must stand after the last key. before and after may list fewer
// than eleven lines, since Text fills up the rest.
struct KeyScript {
  const char* name;
  std::vector<std::string> before;
  std::vector<KeyCode> keys;
  std::vector<std::string> after;
  int line, pos;
};

// Fills the eleven lines, so a line that moves or drops off the end is noticed.
const std::vector<std::string> kNumbered = {"L1", "L2", "ABC DEF", "L4",  "L5", "L6",
                                            "L7", "L8", "L9",      "L10", "L11"};

const KeyScript kScripts[] = {
    {"EnterSplitsAndLosesLine11",
     kNumbered,
     Cat({kDown, kDown}, Cat(Repeat(kRight, 4), {kEnter})),
     {"L1", "L2", "ABC", "DEF", "L4", "L5", "L6", "L7", "L8", "L9", "L10"},
     4,
     1},
    {"EnterOnLine11DoesNothing", kNumbered, {kUp, kRight, kEnter}, kNumbered, 11, 2},
    {"DelOnABlankLineMovesTheRestUp",
     {"L1", "L2", "L3", "L4", "", "L6", "L7", "L8", "L9", "L10", "L11"},
     Cat(Repeat(kDown, 4), {kDel}),
     {"L1", "L2", "L3", "L4", "L6", "L7", "L8", "L9", "L10", "L11", ""},
     5,
     1},
    {"DelAfterTheEndJoinsAndRebreaks",
     {"ABC", "DEF", k45},
     {kEnd, kRight, kDel},
     {"ABC DEF", "    " + k45.substr(0, 41), k45.substr(41)},
     1,
     5},
    {"DelInsideTheLineRemovesOneCharacter",
     {"ABCD", "NEXT"},
     {kRight, kDel},
     {"ACD", "NEXT"},
     1,
     2},
    {"BackspaceAtColumnNineActsAsDel", {"ABC"}, {kBackspace}, {"BC"}, 1, 1},
    {"BackspaceRemovesTheCharacterBefore", {"ABCD"}, {kRight, kRight, kBackspace}, {"ACD"}, 1, 2},
    {"BackspaceAtColumnNineAfterTheEndJoins", {"", "NEXT"}, {kBackspace}, {"NEXT"}, 1, 1},
    {"CtrlEBlanksTheLine", {"ABC", "KEEP"}, {kEnd, kCtrlE}, {"", "KEEP"}, 1, 1},
    {"TabFromColumn44GoesToTheNextRow", {}, Cat(Repeat(kRight, 35), {kTab}), {}, 2, 1},
    {"TabFromColumn43GoesToColumn53", {}, Cat(Repeat(kRight, 34), {kTab}), {}, 1, 45},
    {"TabFromTheLastRowWrapsToTheFirst", {}, {kUp, kTab, kTab, kTab, kTab, kTab}, {}, 1, 1},
    {"TypingWrapsFromLine11ToLine1",
     {},
     Cat({kUp}, Keys(k45)),
     {"", "", "", "", "", "", "", "", "", "", k45},
     1,
     1},
    {"TypingOverwritesAtFirst", {"ABC"}, Keys("xy"), {"xyC"}, 1, 3},
    {"InsertModePushesTheLineRight",
     {k45},
     Cat({kIns}, Keys("Z")),
     {"Z" + k45.substr(0, 44)},
     1,
     2},
    {"InsTwiceIsOverwriteAgain", {"ABC"}, Cat({kIns, kIns}, Keys("Z")), {"ZBC"}, 1, 2},
    {"ArrowsWrapWithinTheBlock", {}, {kLeft, kUp}, {}, 11, 45},
    {"RightAndDownWrapBack", {}, Cat({kUp, kLeft}, {kRight, kDown}), {}, 1, 1},
    {"EndAfterTheLastCharacter", {"AB  CD"}, {kEnd}, {"AB  CD"}, 1, 7},
    {"EndOnAFullLineStaysOnIt", {k45}, {kEnd}, {k45}, 1, 45},
    {"EndOnABlankLine", {}, {kRight, kRight, kEnd}, {}, 1, 1},
    {"CtrlEndGoesToTheLastLineWithText",
     {"A", "", "LAST", ""},
     {kCtrlEnd},
     {"A", "", "LAST"},
     3,
     5},
    {"CtrlEndOnABlankText", {}, {kDown, kRight, kCtrlEnd}, {}, 1, 1},
    {"CtrlHome", {}, {kDown, kRight, kCtrlHome}, {}, 1, 1},
    {"HomeGoesToColumnNine", {"ABC"}, {kRight, kRight, kHome}, {"ABC"}, 1, 1},
    {"CtrlRightGoesJustAfterTheNextBlank", {"AB  CD"}, {kCtrlRight}, {"AB  CD"}, 1, 4},
    {"CtrlRightStaysWithoutAFollowingWord", {"AB  "}, {kCtrlRight}, {"AB"}, 1, 1},
    {"CtrlLeftGoesToTheWordStart",
     {"ONE TWO THREE"},
     Cat(Repeat(kRight, 10), {kCtrlLeft}),
     {"ONE TWO THREE"},
     1,
     9},
    {"CtrlLeftInTheFirstWord", {"ONE TWO"}, {kRight, kRight, kCtrlLeft}, {"ONE TWO"}, 1, 1},
    {"OtherKeysDoNothing", {"ABC"}, {kF1, kPgUp, 7}, {"ABC"}, 1, 1},
};

TEST(DescriptionKeys, ScriptsOverADescription) {
  for (const KeyScript& c : kScripts) {
    SCOPED_TRACE(c.name);
    DescriptionEdit e;
    e.text = Text(c.before);
    for (KeyCode k : c.keys)
      EXPECT_EQ(ApplyDescriptionKey(e, k) == DescriptionKeyResult::finished, false);
    // Compares the full 495 characters, so a stray change in another line or a text that grew or
    // shrank fails too.
    EXPECT_EQ(e.text, Text(c.after));
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.pos, c.pos);
  }
}

TEST(DescriptionKeys, EndingAndViewKeys) {
  // The three keys give the same result and leave the text alone, so the caller cannot tell saving
  // from aborting by it.
  for (KeyCode k : {kCtrlS, kCtrlA, kEsc}) {
    DescriptionEdit e;
    e.text = Text({"X"});
    EXPECT_EQ(ApplyDescriptionKey(e, k), DescriptionKeyResult::finished) << k;
    EXPECT_EQ(e.text, Text({"X"}));
  }
  DescriptionEdit e;
  e.text = Text({});
  // The request for the viewer is a result of its own, distinct from finished, because editing
  // goes on after the viewer closes.
  EXPECT_EQ(ApplyDescriptionKey(e, kCtrlV), DescriptionKeyResult::viewDocs);
}

const std::vector<TestBbs::Area> kAreas = {
    {"Games", "C:\\BBS\\G\\FILES.BBS", "C:\\FILES\\GAMES\\", '0'},
};

class DescriptionScreenTest : public EditorTest {
 protected:
  void SetUp() override {
    // This writes the record but no DOOM.ZIP, so opening the editor brings up the error window
    // unless a test creates the file first.
    Start(kAreas,
          {{1, "C:\\FILES\\GAMES\\", "DOOM.ZIP", '+', 1, {"Old line one", "Old line two"}}});
  }
  // Edit, field 6 (Up from field 1), Enter: the description editor opens.
  static void OpenEditor() { scripted::PushKeys({'e', kUp, kEnter}); }
  // Looks through the snapshots of the whole run, because the window may be closed again by the
  // time the script ends.
  bool SawErrorWindow() const {
    for (const auto& w : Waits())
      if (RowText(w.page, 11, 9, 6) == "Error!") return true;
    return false;
  }
};

TEST_F(DescriptionScreenTest, FileNowhereShowsTheErrorAndEscDisablesViewDocs) {
  OpenEditor();
  EXPECT_TRUE(Run({kEsc, kCtrlV}));
  // Waits 0 to 2 take the three keys of OpenEditor. Wait 3 is the error window that Esc answers, 4
  // the editor before Ctrl+V and 5 the editor after it.
  const Page& error = Waits()[3].page;
  EXPECT_EQ(RowText(error, 10, 7, 2), "┌─");
  EXPECT_EQ(RowText(error, 11, 9, 63),
            "Error!  Unable to find file in file area path or current path. ");
  EXPECT_EQ(RowText(error, 12, 9, 63),
            "Enter the path where this file is located or ESC to edit the   ");
  EXPECT_EQ(RowText(error, 13, 9, 63),
            "file description without being able to view docs/file_id.diz.  ");
  EXPECT_EQ(AttrAt(error, 11, 9), kErrNormal);
  // The exchanged colours mark the entry field for the path, columns 14 to 65; column 66 belongs
  // to the window again.
  EXPECT_EQ(AttrAt(error, 14, 14), kErrExchanged);
  EXPECT_EQ(AttrAt(error, 14, 65), kErrExchanged);
  EXPECT_EQ(AttrAt(error, 14, 66), kErrNormal);
  EXPECT_EQ(Beeps(), 1);

  const Page& editor = Waits()[4].page;
  EXPECT_EQ(RowText(editor, 19, 2, 16), "╔╡ Active Keys ╞");
  EXPECT_EQ(RowText(editor, 20, 4, 71),
            "CTR-A{Abort}, CTR-E{Erase Line}, CTR-V{View Docs}, CTR-S{Save}, ◄-↑↓-►,");
  EXPECT_EQ(RowText(editor, 21, 4, 71),
            "CNTRL ◄- -►, ENTER/TAB/HOME/END, CNTRL HOME/END, BACKSPC/INSERT/DEL.   ");
  EXPECT_EQ(AttrAt(editor, 20, 4), kHelpHigh);
  // CTR-V{View Docs} takes columns 37 to 52. Columns 36 and 53 are checked as well, to show that
  // the reversed colours stop at its edges.
  EXPECT_EQ(AttrAt(editor, 20, 36), kHelpHigh);
  EXPECT_EQ(AttrAt(editor, 20, 37), 0x03);  // reversed HelpWindowColors.normal
  EXPECT_EQ(AttrAt(editor, 20, 52), 0x03);
  EXPECT_EQ(AttrAt(editor, 20, 53), kHelpHigh);
  EXPECT_EQ(RowText(editor, 7, 9, 45), Pad("Old line one", 45));
  EXPECT_EQ(AttrAt(editor, 7, 9), kW2Normal);
  EXPECT_EQ(AttrAt(editor, 17, 53), kW2Normal);
  EXPECT_EQ(Waits()[4].cursorRow, 7);
  EXPECT_EQ(Waits()[4].cursorCol, 9);
  EXPECT_TRUE(Waits()[4].cursorVisible);
  EXPECT_EQ(bbs.s().screens.underPage, 3);
  // Ctrl+V without View Docs changes nothing.
  EXPECT_EQ(Waits()[5].page, Waits()[4].page);
}

// errorShown and available are separate because a typed directory can still lead to the file after
// the window was shown; those cases expect both to be true.
struct FoundCase {
  const char* name;
  const char* fileAt;          // where DOOM.ZIP lies (host path under C:)
  const char* scanDirectory;   // of an earlier adding operation
  std::vector<KeyCode> typed;  // answers to the error window
  bool errorShown;
  bool available;
};

TEST_F(DescriptionScreenTest, FindingTheFileForViewDocs) {
  // The places searched are the record's path and the startup directory, or in place of the latter
  // the directory part of scanDirectory: C:\UPLOAD\NEW.ZIP leads to C:\UPLOAD\. A typed directory
  // works with or without its final backslash and in lower case, and a wrong one brings the
  // question back.
  const FoundCase cases[] = {
      {"InTheStartupDirectory", "CORV", "", {}, false, true},
      {"InTheScanDirectory", "UPLOAD", "C:\\UPLOAD\\NEW.ZIP", {}, false, true},
      {"ScanDirectoryReplacesTheStartupDirectory", "CORV", "C:\\UPLOAD\\", {}, true, false},
      {"InTheRecordsPath", "FILES/GAMES", "", {}, false, true},
      {"InATypedDirectory", "ELSEWHERE", "", Keys("C:\\ELSEWHERE\r"), true, true},
      {"TypedAgainAfterAWrongOne", "ELSEWHERE", "",
       Cat(Keys("C:\\WRONG\\\r"), Keys("c:\\elsewhere\\\r")), true, true},
  };
  for (const FoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    SetUp();
    // A DOOM.ZIP left by an earlier case would be found in a place this case does not mean. When
    // there is no such file, remove returns false and does not throw.
    for (const char* dir : {"CORV", "UPLOAD", "FILES/GAMES", "ELSEWHERE"})
      std::filesystem::remove(bbs.Host(std::string(dir) + "/DOOM.ZIP"));
    // Made for each case, so that the scan directory exists and merely lacks the file where the
    // file lies elsewhere.
    bbs.MakeDir("UPLOAD");
    bbs.MakeDir(c.fileAt);
    bbs.WriteFile(std::string(c.fileAt) + "/DOOM.ZIP", "PK");
    bbs.s().scanDirectory = c.scanDirectory;
    OpenEditor();
    Push(c.typed);
    // Without the file the error window stays open, and Esc is needed to reach the editor, whose
    // key line the last check reads.
    if (!c.available) Push({kEsc});
    EXPECT_TRUE(Run({}));
    EXPECT_EQ(SawErrorWindow(), c.errorShown);
    EXPECT_EQ(AttrAt(LastSeen(), 20, 37), c.available ? kHelpHigh : 0x03);
  }
}

TEST_F(DescriptionScreenTest, EveryEndingKeyHandsBackTheTypedText) {
  for (KeyCode end : {kCtrlS, kCtrlA, kEsc}) {
    scripted::Reset();
    SetUp();
    OpenEditor();
    scripted::PushKeys({kEsc, kDown, kCtrlE});  // no View Docs; erase line 2
    scripted::PushText("New");
    // The ending key leads back to the form, 'q' there brings the save prompt, 'y' accepts it and
    // the last 'q' leaves the browser. Ctrl+A and Esc take the same path as Ctrl+S.
    EXPECT_FALSE(Run({end, 'q', 'y', 'q'})) << end;
    EXPECT_EQ(DescriptionOnDisk(1), Text({"Old line one", "New"})) << end;
    // The form shows the edited lines again on page 2.
    const Page& form = Waits()[Waits().size() - 3].page;
    EXPECT_EQ(RowText(form, 8, 9, 45), Pad("New", 45));
    EXPECT_EQ(AttrAt(form, 8, 9), kW1High);
  }
}

TEST_F(DescriptionScreenTest, UnchangedTextAsksNothing) {
  OpenEditor();
  // No 'y' stands between the two 'q' keys: moving the cursor is no change, so the form closes
  // without a prompt.
  EXPECT_FALSE(Run({kEsc, kRight, kLeft, kCtrlS, 'q', 'q'}));
  EXPECT_FALSE(bbs.s().editor.changesMade);
}

TEST_F(DescriptionScreenTest, InsertModeChangesTheCursorShape) {
  OpenEditor();
  EXPECT_TRUE(Run({kEsc, kIns}));
  // The cursor is drawn between a first and a last scan line: a start at 3 gives the tall cursor
  // of insert mode, a start at 7 the low one of overwrite mode.
  EXPECT_EQ(bbs.s().con.cursorFirst, 3);
  EXPECT_EQ(bbs.s().con.cursorLast, 7);
  scripted::Reset();
  OpenEditor();
  EXPECT_TRUE(Run({kEsc, kIns, kIns}));
  EXPECT_EQ(bbs.s().con.cursorFirst, 7);
}

TEST_F(DescriptionScreenTest, ViewDocsWithNothingMarkedKeepsTheTextAndHomesTheCursor) {
  // With the file in the startup directory no error window appears, so this script needs no Esc
  // before its editing keys.
  bbs.WriteFile("CORV/DOOM.ZIP", "PK");
  OpenEditor();
  // Down and Right first move the cursor to row 8, column 10; otherwise its return to row 7,
  // column 9 could not be seen.
  scripted::PushKeys({kDown, kRight, kCtrlV, 'q', kEnter});  // leave the document list
  EXPECT_TRUE(Run({}));
  const auto& last = Waits().back();
  EXPECT_EQ(RowText(last.page, 7, 9, 45), Pad("Old line one", 45));
  EXPECT_EQ(RowText(last.page, 8, 9, 45), Pad("Old line two", 45));
  EXPECT_EQ(last.cursorRow, 7);
  EXPECT_EQ(last.cursorCol, 9);
  EXPECT_EQ(RowText(last.page, 20, 4, 12), "CTR-A{Abort}");
  EXPECT_EQ(RowText(last.page, 6, 4, 5), "Name:");  // page 3 as it was before the viewer
}

// A file that is no archive, or an archive the viewer cannot reach: the
// reason is shown in a window and the description stays as it was.
TEST_F(DescriptionScreenTest, ViewDocsFailureIsShownAndKeepsTheText) {
  struct Case {
    const char* directory;
    const char* path;
    const char* name;
    const char* reason;
  } cases[] = {{"FILES/GAMES", "C:\\FILES\\GAMES\\", "README.TXT", "Not An Archive"},
               // A directory with a blank is never handed to an archiver.
               {"FILES/A B", "C:\\FILES\\A B\\", "GAME.ZIP", "File Not Found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    Start(kAreas, {{1, c.path, c.name, '+', 1, {"Old line one", "Old two"}}});
    // The file lies in the record's own path, so the editor opens at once and Ctrl+V gets as far
    // as the viewer.
    bbs.MakeDir(c.directory);
    bbs.WriteFile(std::string(c.directory) + "/" + c.name, "text");
    const std::string before = DescriptionBytes();
    OpenEditor();
    // The blank closes the window with the reason. Ctrl+S and two 'q' keys then leave without a
    // prompt, as nothing was changed.
    EXPECT_FALSE(Run({kDown, kCtrlV, ' ', kCtrlS, 'q', 'q'}));
    const auto& waits = Waits();
    const auto window = std::find_if(waits.begin(), waits.end(), [&](const scripted::Snapshot& w) {
      return RowText(w.page, 10, 1, 80).find(c.reason) != std::string::npos;
    });
    // Must be an assertion that ends the test, because the checks below dereference the iterator.
    ASSERT_NE(window, waits.end());
    EXPECT_NE(RowText(window->page, 11, 1, 80).find(std::string(c.path) + c.name),
              std::string::npos);
    EXPECT_NE(RowText(window->page, 9, 1, 80).find("View Docs"), std::string::npos);
    // Back in the editor the text is as it was and nothing is stored.
    const scripted::Snapshot& after = *(window + 1);
    EXPECT_EQ(RowText(after.page, 7, 9, 45), Pad("Old line one", 45));
    EXPECT_EQ(RowText(after.page, 20, 4, 12), "CTR-A{Abort}");
    EXPECT_EQ(DescriptionBytes(), before);
    EXPECT_FALSE(bbs.s().editor.changesMade);
  }
}

}  // namespace
