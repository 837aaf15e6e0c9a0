// KeyIn: every editing key and character class, as key scripts and the field they leave.
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/test_bbs.h"

namespace {

// Runs KeyIn against tables of scripted keys and compares the edited field, the returned text and
// the number of beeps. Each table row becomes one test: its keys go into the scripted device's
// queue, KeyIn reads them on page 2, and the script itself has to end the edit. Two separate tests
// look at what a table row cannot show: the picture and cursor at each key wait, and the shell run
// from inside an edit.
struct KeyInCase {
  const char* name;
  std::string charClass;
  std::string initial;  // padded by the test to the width
  int width;
  std::vector<KeyCode> keys;  // the test adds nothing: the script must end the edit
  std::string field;          // expected final field (padded)
  std::string result;
  int beeps;
};

// Reads the text as unsigned char so that a byte above 0x7F gives a positive key code, not a
// negative one.
std::vector<KeyCode> Text(const std::string& t) {
  std::vector<KeyCode> k;
  for (unsigned char c : t) k.push_back(c);
  return k;
}

// Takes the first list by value and extends that copy, so calls can be nested to put special keys
// before and after typed text.
std::vector<KeyCode> Cat(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using namespace key;

// Positions count from 1. In TypingAtLastPositionKeepsReplacing the width is 3: a, b and c fill
// the field, then d and e each replace the last character, which leaves "abe". In
// CtrlHomeBlanksUpToCursor four Rights lead to position 5, and positions 1 to 5 are blanked, the
// cursor's own included. The result drops trailing blanks but keeps leading ones.
const KeyInCase kCases[] = {
    {"EnterKeepsOldValue", "ALL", "C:\\BBS\\", 64, {kEnter}, "C:\\BBS\\", "C:\\BBS\\", 0},
    {"EscBlanksField", "ALL", "OLD", 10, Cat(Text("XY"), {kEsc}), "", "", 0},
    {"OverwriteFromStart", "ALL", "ABCDEF", 6, Cat(Text("xy"), {kEnter}), "xyCDEF", "xyCDEF", 0},
    {"EndGoesToLastNonBlank", "ALL", "C:\\BBS\\", 64, Cat({kEnd}, Cat(Text("X"), {kEnter})),
     "C:\\BBSX", "C:\\BBSX", 0},
    {"EndOnBlankFieldIsPositionOne", "ALL", "", 5, Cat({kEnd}, Cat(Text("ab"), {kEnter})), "ab",
     "ab", 0},
    {"TypingAtLastPositionKeepsReplacing", "ALL", "", 3, Cat(Text("abcde"), {kEnter}), "abe", "abe",
     0},
    {"InsertModeLosesLastCharacter", "ALL", "ABCD", 4, Cat({kIns}, Cat(Text("x"), {kEnter})),
     "xABC", "xABC", 0},
    {"InsertInMiddle", "ALL", "AB", 5, Cat({kRight, kIns}, Cat(Text("x"), {kEnter})), "AxB", "AxB",
     0},
    {"LeftAndRightStopAtTheEdges", "ALL", "AB", 2,
     Cat({kLeft, kRight, kRight, kRight}, Cat(Text("z"), {kEnter})), "Az", "Az", 0},
    {"HomeReturns", "ALL", "ABC", 3, Cat({kEnd, kHome}, Cat(Text("z"), {kEnter})), "zBC", "zBC", 0},
    {"BackspaceRemovesLeft",
     "ALL",
     "ABCD",
     4,
     {kRight, kRight, kBackspace, kEnter},
     "ACD ",
     "ACD",
     0},
    {"BackspaceAtStartDoesNothing", "ALL", "AB", 2, {kBackspace, kEnter}, "AB", "AB", 0},
    {"DelRemovesAtCursor", "ALL", "ABCD", 4, {kRight, kDel, kEnter}, "ACD ", "ACD", 0},
    {"CtrlHomeBlanksUpToCursor",
     "ALL",
     "ABCDEFGH",
     8,
     {kRight, kRight, kRight, kRight, kCtrlHome, kEnter},
     "     FGH",
     "     FGH",
     0},
    {"CtrlEndBlanksFromCursor",
     "ALL",
     "ABCDEFGH",
     8,
     {kRight, kRight, kCtrlEnd, kEnter},
     "AB",
     "AB",
     0},
    {"CtrlRightToNextWord", "ALL", "ONE TWO", 10, Cat({kCtrlRight}, Cat(Text("x"), {kEnter})),
     "ONE xWO", "ONE xWO", 0},
    {"CtrlRightInLastWordGoesToItsEnd", "ALL", "ONE TWO", 7,
     Cat({kCtrlRight, kRight, kCtrlRight}, Cat(Text("x"), {kEnter})), "ONE TWx", "ONE TWx", 0},
    {"CtrlRightWithOnlyBlanksAfterStays", "ALL", "ONE", 8,
     Cat({kRight, kCtrlRight}, Cat(Text("x"), {kEnter})), "OxE", "OxE", 0},
    {"CtrlLeftInsideFirstWordGoesHome", "ALL", "ONE TWO", 7,
     Cat({kRight, kRight, kCtrlLeft}, Cat(Text("x"), {kEnter})), "xNE TWO", "xNE TWO", 0},
    {"CtrlLeftFromSecondWordStart", "ALL", "ONE TWO", 7,
     Cat({kCtrlRight, kCtrlLeft}, Cat(Text("x"), {kEnter})), "xNE TWO", "xNE TWO", 0},
    {"CtrlLeftFromInsideSecondWord", "ALL", "ONE TWO", 7,
     Cat({kCtrlRight, kRight, kRight, kCtrlLeft}, Cat(Text("x"), {kEnter})), "ONE xWO", "ONE xWO",
     0},
    {"DigitsClassRefusesLettersAndBlank", "#'s", "", 4, Cat(Text("1a 2"), {kEnter}), "12", "12", 2},
    {"DigitsQuitClassTakesQ", "#'sQq", "", 3, Cat(Text("Qq5"), {kEnter}), "Qq5", "Qq5", 0},
    {"UpperClassConverts", "A-Z", "", 4, Cat(Text("ab1"), {kEnter}), "AB", "AB", 1},
    {"LowerClassConverts", "a-z.", "", 4, Cat(Text("AB."), {kEnter}), "ab.", "ab.", 0},
    {"MixedClassKeepsCase", "a-Z", "", 4, Cat(Text("aB "), {kEnter}), "aB", "aB", 1},
    {"LettersDigitsClassPlusExtras", "A-#_", "", 4, Cat(Text("a1_-"), {kEnter}), "a1_", "a1_", 1},
    {"OtherClassIsItsOwnCharacters", "YNyn", "", 2, Cat(Text("yx"), {kEnter}), "y", "y", 1},
    {"AllClassTakesPunctuationButNotTilde", "ALL", "", 4, Cat(Text("\\[~ "), {kEnter}), "\\[",
     "\\[", 1},
    {"CtrlDIsInTheLetterSet", "#'s", "", 2, {4, kEnter}, "\x04", "\x04", 0},
    {"NavigationKeysBeepAndDoNotEnd",
     "ALL",
     "A",
     2,
     {kTab, kUp, kDown, kPgUp, kPgDn, key::kF1, kEnter},
     "A",
     "A",
     6},
    {"CtrlEnterBeepsThenEnds", "ALL", "AB", 2, {kCtrlEnter}, "AB", "AB", 1},
    {"AltDWithoutShellDoesNothing", "ALL", "AB", 2, {kAltD, kEnter}, "AB", "AB", 0},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of a dump of the struct's bytes.
void PrintTo(const KeyInCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyInTest : public ::testing::TestWithParam<KeyInCase> {};

TEST_P(KeyInTest, EditsTheField) {
  const KeyInCase& c = GetParam();
  TestBbs bbs;
  for (KeyCode k : c.keys) scripted::Current().keys.push_back(k);
  State& s = bbs.s();
  s.con.SetPages(2, 2);
  s.con.Locate(5, 10);
  // The initial text must not be longer than the width: the subtraction is unsigned, so a negative
  // difference would wrap to a huge count.
  std::string field = c.initial + std::string(c.width - c.initial.size(), ' ');
  std::string result = KeyIn(s, c.charClass, field, {{15, 1}, 2, 2, false});
  EXPECT_EQ(result, c.result);
  // KeyIn edits the caller's string in place, and its length must still be the full width
  // afterwards.
  EXPECT_EQ(field, c.field + std::string(c.width - c.field.size(), ' '));
  EXPECT_EQ(scripted::Current().beeps, c.beeps);
  // Keys left over would mean that the edit ended before the script's last key.
  EXPECT_TRUE(scripted::Current().keys.empty());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, KeyInTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyInScreenTest, DrawsFieldInColorsAndShowsModeByCursorShape) {
  TestBbs bbs;
  State& s = bbs.s();
  scripted::PushKeys({key::kIns, 'x', key::kEnter});
  s.con.SetPages(2, 2);
  s.con.Locate(7, 20);
  std::string field = "AB   ";
  KeyIn(s, "ALL", field, {{14, 1}, 2, 2, false});
  const auto& waits = scripted::Current().waits;
  // One snapshot per key: waits[0] is taken before Ins, waits[1] before x and waits[2] before
  // Enter, so the inserted x first shows in waits[2].
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(RowText(waits[0].page, 7, 20, 5), "AB   ");
  // Foreground plus 16 times background: 14 + 16 = 30.
  EXPECT_EQ(AttrAt(waits[0].page, 7, 20), 14 + 16 * 1);
  EXPECT_EQ(waits[0].cursorCol, 20);
  EXPECT_EQ(RowText(waits[2].page, 7, 20, 5), "xAB  ");
  EXPECT_EQ(waits[2].cursorCol, 21);
  EXPECT_EQ(s.con.cursorFirst, 4);  // insert mode: lower half of the cell
}

TEST(KeyInScreenTest, AltDRunsTheShellAndEditingGoesOn) {
  TestBbs bbs;
  State& s = bbs.s();
  scripted::PushKeys({'a', key::kAltD, 'b', key::kEnter});
  s.con.SetPages(2, 2);
  s.con.Locate(3, 3);
  std::string field = "    ";
  // The last member of the braces is left out here. The other calls pass false, and with false
  // Alt-D does nothing.
  EXPECT_EQ(KeyIn(s, "ALL", field, {{7, 0}, 2, 2}), "ab");
  EXPECT_EQ(scripted::Current().shellRuns, 1);
  // Both pages must be back on 2 after the shell, or the rest of the edit would be drawn or shown
  // elsewhere.
  EXPECT_EQ(s.con.workPage, 2);
  EXPECT_EQ(s.con.shownPage, 2);
}

}  // namespace
