// Off-line files found in the source directory: deleted, moved to a
// directory the sysop names, or left alone.
#include "copy_move/off_line_questions.h"

#include "copy_move/copy_move_fixture.h"

namespace {

constexpr KeyCode kEsc = key::kEsc;
constexpr const char* kPromptLine1 =
    " This File Is Marked OFF-LINE.  Enter The Full Path To Drive   ";

DbEntry OffLine(const std::string& name, std::int32_t size = 1) {
  return DbEntry{'-', "C:\\FILES\\", name, size};
}

// Keys that replace the prefilled destination with a typed one and accept it.
std::vector<KeyCode> Typed(const std::string& text) {
  std::vector<KeyCode> keys = {key::kCtrlEnd};
  for (unsigned char c : text) keys.push_back(c);
  keys.push_back(key::kEnter);
  return keys;
}

std::vector<KeyCode> Join(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class OffLineTest : public CopyMoveTest {
 protected:
  // The first key wait of every destination prompt, in order: the prompt
  // shown with its field filled and the cursor on the field's first column.
  std::vector<const scripted::Snapshot*> Prompts() {
    std::vector<const scripted::Snapshot*> found;
    for (const auto& w : Waits())
      if (RowText(w.page, 11, 9, 63) == kPromptLine1 && w.cursorRow == 13 && w.cursorCol == 9 &&
          RowText(w.page, 13, 9, 64) != std::string(64, ' '))
        found.push_back(&w);
    return found;
  }
};

TEST_F(OffLineTest, DeletedAtOnceOrLeftAlone) {
  for (KeyCode action : {KeyCode{'d'}, KeyCode{'D'}, kEsc}) {
    SCOPED_TRACE(action);
    bbs.WriteFile("IN/OFF.ZIP", "off");
    std::filesystem::remove(bbs.Host("FILES/ON.ZIP"));
    WriteDatabase({OffLine("OFF.ZIP", 3), OnLine("ON.ZIP", "on")});
    ASSERT_TRUE(Run({'c', 'n', action, ' '}));
    EXPECT_EQ(bbs.Exists("IN/OFF.ZIP"), action == kEsc);
    EXPECT_FALSE(bbs.Exists("FILES/OFF.ZIP"));
    EXPECT_EQ(NotMoved(13), NotMovedLine("OFF.ZIP", "-Marked As OFF-LINE"));
    EXPECT_EQ(Moved(13), MovedLine("ON.ZIP", 2, 2));
    EXPECT_EQ(Moved(14), std::string(38, ' '));
    EXPECT_EQ(RowText(Progress(), 6, 73, 3), "  1");  // only the on-line file counts
    EXPECT_TRUE(Prompts().empty());
  }
}

TEST_F(OffLineTest, AReadOnlyFileIsNotDeleted) {
  bbs.WriteFile("IN/RO.ZIP", "read-only");
  ASSERT_EQ(chmod(bbs.Host("IN/RO.ZIP").c_str(), 0444), 0);
  bbs.WriteFile("IN/RW.ZIP", "writable");
  WriteDatabase({OffLine("RO.ZIP", 9), OffLine("RW.ZIP", 8)});
  ASSERT_TRUE(Run({'c', 'n', 'd', ' '}));
  EXPECT_EQ(bbs.ReadFile("IN/RO.ZIP"), "read-only");
  EXPECT_FALSE(bbs.Exists("IN/RW.ZIP"));
  EXPECT_EQ(RowText(Progress(), 13, 57, 19), "-Marked As OFF-LINE");
  EXPECT_EQ(RowText(Progress(), 14, 57, 19), "-Marked As OFF-LINE");
}

// The second prompt is filled with the destination entered for the first;
// Esc brings the prompt back; moved files are listed as off-line, not counted.
TEST_F(OffLineTest, MovesEachFileToTheNamedDestination) {
  bbs.WriteFile("IN/O1.ZIP", "one");
  bbs.WriteFile("IN/O2.ZIP", "two");
  WriteDatabase({OffLine("O1.ZIP", 3), OffLine("O2.ZIP", 3)});
  ASSERT_TRUE(
      Run(Join({{'c', 'n', 'm'}, {kEsc}, Typed("c:\\archive"), {'c'}, {key::kEnter}, {' '}})));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(RowText(prompts[0]->page, 13, 9, 64), PadRight("C:\\CORV\\", 64));
  EXPECT_EQ(RowText(prompts[1]->page, 13, 9, 64), PadRight("C:\\CORV\\", 64));
  EXPECT_EQ(RowText(prompts[2]->page, 13, 9, 64), PadRight("C:\\ARCHIVE\\", 64));
  const Page& prompt = prompts[0]->page;
  EXPECT_EQ(RowText(prompt, 12, 9, 63),
            "      And/Or Directory Where This File Should Be Moved To.     ");
  EXPECT_EQ(RowText(prompt, 10, 7, 2), "┌─");
  EXPECT_EQ(AttrAt(prompt, 11, 9), 0x70);  // HelpWindowColors.normal
  EXPECT_EQ(RowText(prompt, 8, 3, 4), "Move");
  EXPECT_EQ(AttrAt(prompt, 8, 3), 0x07);    // in the highlight pair
  EXPECT_GE(scripted::Current().beeps, 3);  // every prompt beeps

  EXPECT_EQ(bbs.ReadFile("ARCHIVE/O1.ZIP"), "one");
  EXPECT_EQ(bbs.ReadFile("ARCHIVE/O2.ZIP"), "two");
  EXPECT_FALSE(bbs.Exists("IN/O1.ZIP"));
  EXPECT_FALSE(bbs.Exists("IN/O2.ZIP"));
  const std::vector<std::string> order = SourceOrder();
  ASSERT_EQ(order.size(), 0u);  // both moved away
  EXPECT_EQ(RowText(Progress(), 13, 57, 19), "-Marked As OFF-LINE");
  EXPECT_EQ(RowText(Progress(), 14, 57, 19), "-Marked As OFF-LINE");
  EXPECT_EQ(Moved(13), std::string(38, ' '));
  EXPECT_EQ(RowText(Progress(), 6, 73, 3), "  0");  // written again, unchanged
}

TEST_F(OffLineTest, AnExistingTargetIsReplacedOnlyWhenAccepted) {
  for (KeyCode answer : {KeyCode{'o'}, kEsc}) {
    SCOPED_TRACE(answer);
    bbs.MakeDir("ARCH");
    bbs.WriteFile("ARCH/OLD.ZIP", "old");
    bbs.WriteFile("IN/OLD.ZIP", "new");
    WriteDatabase({OffLine("OLD.ZIP", 3)});
    ASSERT_TRUE(Run(Join({{'c', 'n', 'm'}, Typed("C:\\ARCH"), {answer, ' '}})));
    const bool accepted = answer == 'o';
    EXPECT_EQ(bbs.ReadFile("ARCH/OLD.ZIP"), accepted ? "new" : "old");
    EXPECT_EQ(bbs.Exists("IN/OLD.ZIP"), !accepted);
    EXPECT_EQ(NotMoved(13),
              NotMovedLine("OLD.ZIP", accepted ? "-Marked As OFF-LINE" : "* Overwrite Denied "));
  }
}

// No room on the destination's drive: another key shows the dialog again,
// C asks for another destination (an empty answer is refused), Esc ends the run.
TEST_F(OffLineTest, NoRoomOnTheDestinationDrive) {
  bbs.WriteFile("IN/NR.ZIP", "nr");
  WriteDatabase({OffLine("NR.ZIP", 2)});
  ASSERT_TRUE(Run(Join({{'c', 'n', 'm'},
                        Typed("Q:\\"),
                        {'x', 'c'},
                        Typed(""),
                        {'C'},
                        Typed("C:\\ROOMY"),
                        {'c', ' '}})));
  EXPECT_TRUE(Saw(16, 37, "   Not Enough Space On Drive!   "));
  EXPECT_TRUE(Saw(17, 37, "   {C}hange Destination Path    "));
  EXPECT_TRUE(Saw(18, 37, "   {ESC} To Exit To Main Menu   "));
  EXPECT_EQ(bbs.ReadFile("ROOMY/NR.ZIP"), "nr");
  EXPECT_FALSE(bbs.Exists("IN/NR.ZIP"));
  int dialogs = 0;
  for (const auto& w : Waits())
    if (RowText(w.page, 16, 37, 32) == "   Not Enough Space On Drive!   ") ++dialogs;
  EXPECT_EQ(dialogs, 3);  // first, after x, after the empty answer

  bbs.WriteFile("IN/NR.ZIP", "nr");
  WriteDatabase({OffLine("NR.ZIP", 2)});
  scripted::Current().waits.clear();
  ASSERT_TRUE(Run(Join({{'c', 'n', 'm'}, Typed("Q:\\"), {kEsc}})));
  EXPECT_EQ(bbs.ReadFile("IN/NR.ZIP"), "nr");
  EXPECT_FALSE(Saw(16, 37, "No More Files.  Select the Make "));
}

TEST_F(OffLineTest, MovingIntoTheSourceDirectoryLeavesTheFile) {
  bbs.WriteFile("IN/HERE.ZIP", "here");
  WriteDatabase({OffLine("HERE.ZIP", 4)});
  ASSERT_TRUE(Run(Join({{'c', 'n', 'm'}, Typed("C:\\IN\\"), {' '}})));
  EXPECT_EQ(bbs.ReadFile("IN/HERE.ZIP"), "here");
  EXPECT_EQ(NotMoved(13), NotMovedLine("HERE.ZIP", "* Already In Place "));
}

// A destination typed without a drive lies below the current directory, on
// the current drive: its room is that drive's, and its chain is created there.
TEST_F(OffLineTest, ARelativeDestinationIsCreatedBelowTheCurrentDirectory) {
  bbs.WriteFile("IN/REL.ZIP", "rel");
  WriteDatabase({OffLine("REL.ZIP", 3)});
  bbs.s().fixedDiskFree.reset();
  ASSERT_TRUE(Run(Join({{'c', 'n', 'm'}, Typed("ab\\cd"), {'c', ' '}})));
  EXPECT_FALSE(Saw(16, 37, "   Not Enough Space On Drive!   "));
  EXPECT_EQ(bbs.ReadFile("CORV/AB/CD/REL.ZIP"), "rel");
}

}  // namespace
