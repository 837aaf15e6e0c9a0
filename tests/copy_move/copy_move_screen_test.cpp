// Copying and moving on-line files into their areas, driven through the
// scripted device on a temporary drive.
#include "copy_move/copy_move_screen.h"

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <map>

#include "copy_move/copy_move_fixture.h"

namespace {

// Runs the whole copy/move screen with scripted keys on a temporary BBS and checks three things:
// the progress page, the pictures seen at the key waits, and the files left on disk. A test first
// writes source files and database records, then Run types the source directory and the answers.
// Those come in a fixed order: copy or move, date stamp, off-line files, then questions raised by
// single files, and last a key for the closing message. Where the result depends on the order of
// the files, the tests take it from SourceOrder instead of assuming one.
constexpr KeyCode kEsc = key::kEsc;

// Repeats a string, not a char, because the frame characters take several bytes in UTF-8.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Converts calendar values to the tm form, which counts years from 1900 and months from 0: March
// 1994 becomes 94 and 2. The -1 lets mktime work out whether daylight saving time applies on that
// date.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second, tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Each source file stands for one outcome: ABC.ZIP is copied, README is never selected, and the
// other five each end in the not-moved list.
TEST_F(CopyMoveTest, SelectsNamesWithADotAndListsEveryReason) {
  bbs.WriteFile("IN/README", "no extension");
  bbs.WriteFile("IN/UNKNOWN.TXT", "u");
  bbs.WriteFile("IN/DEL.ZIP", "d");
  bbs.WriteFile("IN/NOPATH.ZIP", "n");
  bbs.WriteFile("IN/CD.ZIP", "c");
  bbs.WriteFile("IN/ODD.ZIP", "o");
  // README has a record too, so only its missing dot can keep it out. The deleted entry is written
  // under the deleted name, so DEL.ZIP finds no match and gets the same reason as UNKNOWN.TXT.
  WriteDatabase({OnLine("ABC.ZIP", "abcdef"), DbEntry{'+', "C:\\FILES\\", "DEL.ZIP", 1, true},
                 DbEntry{'+', "None", "NOPATH.ZIP", 1}, DbEntry{'@', "C:\\CD\\", "CD.ZIP", 1},
                 DbEntry{'?', "C:\\FILES\\", "ODD.ZIP", 1},
                 DbEntry{'-', "C:\\FILES\\", "README", 1}});
  // Copy, no stamp, leave off-line files alone, then any key for the closing message.
  ASSERT_TRUE(Run({'c', 'n', kEsc, ' '}));

  const Page& p = Progress();
  EXPECT_EQ(RowText(p, 1, 1, 78), "╔" + Repeat("═", 76) + "╗");
  EXPECT_EQ(RowText(p, 2, 2, 75),
            " Corvanti Bbs Master File Program - Copy/Move Files To BBS Files Directory ");
  EXPECT_EQ(RowText(p, 6, 2, 9), "    File:");
  EXPECT_EQ(RowText(p, 6, 26, 5), "Size:");
  EXPECT_EQ(RowText(p, 6, 43, 17), "#/Files Selected:");
  EXPECT_EQ(RowText(p, 6, 60, 3), "  6");  // README is not selected
  EXPECT_EQ(RowText(p, 6, 65, 8), "#/Moved:");
  EXPECT_EQ(RowText(p, 6, 73, 3), "  1");
  EXPECT_EQ(RowText(p, 8, 2, 9), " Copy To:");
  // The path field is 64 wide: 9 characters of path and 55 blanks.
  EXPECT_EQ(RowText(p, 8, 11, 64), "C:\\FILES\\" + std::string(55, ' '));
  EXPECT_EQ(RowText(p, 10, 2, 75),
            " Files Moved and/or Copied Successfully    Files NOT Moved Or Copied       ");
  EXPECT_EQ(RowText(p, 11, 2, 75),
            "  File Name        Size      Tot. Bytes    File Name          Reason       ");
  EXPECT_EQ(RowText(p, 12, 2, 75),
            " ────────────   ──────────   ──────────   ──────────── ─────────────────── ");
  EXPECT_EQ(AttrAt(p, 2, 2), 0x70);   // Window1Colors.normal
  EXPECT_EQ(AttrAt(p, 6, 60), 0x07);  // values in Window1Colors.highlight
  EXPECT_EQ(AttrAt(p, 13, 3), 0x07);

  EXPECT_EQ(Moved(13), MovedLine("ABC.ZIP", 6, 6));
  // Keyed by name because the list's rows follow the directory search, whose order is not known
  // here.
  const std::map<std::string, std::string> reasons = {{"UNKNOWN.TXT", "NOT In CORVDATA.BBS"},
                                                      {"DEL.ZIP", "NOT In CORVDATA.BBS"},
                                                      {"NOPATH.ZIP", "-No Path Defined!!!"},
                                                      {"CD.ZIP", "-Marked As CD-ROM  "},
                                                      {"ODD.ZIP", "-Not Marked ON-LINE"}};
  int row = 13;
  for (const std::string& name : SourceOrder()) {
    // Skips ABC.ZIP, which went to the success list, and README, which was not selected; neither
    // takes up a row.
    if (!reasons.count(name)) continue;
    EXPECT_EQ(NotMoved(row), NotMovedLine(name, reasons.at(name))) << name;
    EXPECT_EQ(AttrAt(p, row, 57), 0x07);
    ++row;
  }
  // Five reasons from row 13 on end before row 18. A smaller number would mean that a file was
  // missing from the search.
  EXPECT_EQ(row, 18);
  EXPECT_EQ(NotMoved(18), std::string(32, ' '));

  EXPECT_EQ(bbs.ReadFile("FILES/ABC.ZIP"), "abcdef");
  EXPECT_TRUE(bbs.Exists("IN/ABC.ZIP"));
  EXPECT_TRUE(bbs.Exists("IN/README"));
  EXPECT_FALSE(bbs.Exists("FILES/README"));
  const Page& last = LastSeen();
  EXPECT_EQ(RowText(last, 16, 37, 32), "No More Files.  Select the Make ");
  EXPECT_EQ(RowText(last, 17, 37, 32), "Lists Option At Main Menu To Up-");
  EXPECT_EQ(RowText(last, 18, 37, 32), "date FILES.BBS.  Press Any Key. ");
  EXPECT_EQ(RowText(last, 15, 35, 36), "┌" + Repeat("─", 34) + "┐");
}

TEST_F(CopyMoveTest, PromptsAndQuestionsShowTheirTextsAndKeyLetters) {
  WriteDatabase({OnLine("ABC.ZIP", "abc")});
  // x is refused at the first question, ? at the second and q at the third; each question stays
  // until C, Enter and Esc answer it. The blank closes the last message.
  ASSERT_TRUE(Run({'x', 'C', '?', key::kEnter, 'q', kEsc, ' '}));
  const auto& waits = Waits();
  ASSERT_FALSE(waits.empty());
  const Page& prompt = waits[0].page;
  EXPECT_EQ(RowText(prompt, 11, 9, 63),
            "   Enter The Full Path To Files That Need To Be Copied/Moved   ");
  EXPECT_EQ(RowText(prompt, 12, 9, 63),
            "             Or Hit ESC To Return To The Main Menu             ");
  // The prompt opens with the program's directory filled in. This snapshot precedes the Ctrl-End
  // with which Run clears the field.
  EXPECT_EQ(RowText(prompt, 13, 9, 64), "C:\\CORV\\" + std::string(56, ' '));
  EXPECT_EQ(RowText(prompt, 10, 7, 68), "╔" + Repeat("═", 66) + "╗");
  EXPECT_TRUE(Saw(16, 37, " Copy Or Move The ON-LINE Files "));
  EXPECT_TRUE(Saw(17, 37, "   {C}opy Files  {M}ove Files   "));
  EXPECT_TRUE(Saw(18, 37, "          {ESC} To Exit         "));
  EXPECT_TRUE(Saw(16, 37, "  Stamp Todays Date & Time On   "));
  EXPECT_TRUE(Saw(18, 37, "             {Y/n}              "));
  EXPECT_TRUE(Saw(16, 37, "     {D}elete Off-Line Files    "));
  EXPECT_TRUE(Saw(18, 37, " {ESC} To Do Nothing With Them  "));
  EXPECT_EQ(scripted::Current().beeps, 3);  // x, ? and q are refused
  // The key letter in the highlight pair, its braces in the normal pair.
  for (const auto& w : waits) {
    // Column 37 starts the text, so the three blanks put { at 40, C at 41, } at 42 and the o of
    // "opy" at 43.
    if (RowText(w.page, 16, 37, 32) != " Copy Or Move The ON-LINE Files ") continue;
    EXPECT_EQ(AttrAt(w.page, 17, 40), 0x70);
    EXPECT_EQ(AttrAt(w.page, 17, 41), 0x07);
    EXPECT_EQ(AttrAt(w.page, 17, 42), 0x70);
    EXPECT_EQ(AttrAt(w.page, 17, 43), 0x70);
  }
  EXPECT_EQ(bbs.ReadFile("FILES/ABC.ZIP"), "abc");
}

TEST_F(CopyMoveTest, StampChoiceDecidesTheTargetsDateAndTime) {
  const std::time_t old = LocalTime(1994, 3, 5, 9, 7, 0);
  const std::time_t now = LocalTime(2026, 12, 22, 13, 5, 9);  // the test's clock
  struct Case {
    KeyCode answer;
    std::time_t expected;
  };
  // Enter counts as yes, and both letters work in either case. Only n and N keep the source's own
  // time.
  for (const Case& c :
       {Case{key::kEnter, now}, Case{'Y', now}, Case{'y', now}, Case{'n', old}, Case{'N', old}}) {
    // A target left from the round before would raise the overwrite question, for which the script
    // has no key.
    std::filesystem::remove(bbs.Host("FILES/ST.ZIP"));
    bbs.WriteFile("IN/ST.ZIP", "stamp");
    // Must follow WriteFile, which sets a new time. For the same reason the record is built by
    // hand: OnLine would write the file again.
    SetMTime("IN/ST.ZIP", old);
    WriteDatabase({DbEntry{'+', "C:\\FILES\\", "ST.ZIP", 5}});
    ASSERT_TRUE(Run({'c', c.answer, kEsc, ' '})) << c.answer;
    EXPECT_EQ(MTime("FILES/ST.ZIP"), c.expected) << c.answer;
    EXPECT_EQ(MTime("IN/ST.ZIP"), old);
  }
}

TEST_F(CopyMoveTest, MovesAcrossTwoDrives) {
  bbs.MakeDir("DDRIVE/FILES");
  // D: is mapped onto a directory inside the temporary BBS, so the target's drive letter differs
  // from the source's.
  MapDrive(bbs.s().dos, 'D', bbs.Host("DDRIVE"));
  bbs.WriteFile("IN/FAR.ZIP", std::string(5000, 'f'));
  const std::time_t old = LocalTime(2001, 6, 7, 8, 9, 10);
  SetMTime("IN/FAR.ZIP", old);
  WriteDatabase({DbEntry{'+', "D:\\FILES\\", "FAR.ZIP", 5000}});
  ASSERT_TRUE(Run({'M', 'n', kEsc, ' '}));
  EXPECT_FALSE(bbs.Exists("IN/FAR.ZIP"));
  EXPECT_EQ(bbs.ReadFile("DDRIVE/FILES/FAR.ZIP"), std::string(5000, 'f'));
  // With n the move must carry the old time over to the other drive.
  EXPECT_EQ(MTime("DDRIVE/FILES/FAR.ZIP"), old);
  // The verb in front of "To:" follows the chosen mode; a copy shows "Copy" here.
  EXPECT_EQ(RowText(Progress(), 8, 3, 4), "Move");
  EXPECT_EQ(Moved(13), MovedLine("FAR.ZIP", 5000, 5000));
  EXPECT_EQ(RowText(Progress(), 6, 73, 3), "  1");
}

// An overwritten file's record takes the new file's size (the screen shares
// the job with the command), for copies and moves.
TEST_F(CopyMoveTest, AnOverwrittenFileGivesItsRecordTheNewSize) {
  for (KeyCode mode : {KeyCode{'c'}, KeyCode{'m'}}) {
    SCOPED_TRACE(mode);
    // Both files are written again in every round, because the round before replaced the target
    // and a move also removes the source.
    bbs.WriteFile("FILES/MAZE.TXT", std::string(749, 'o'));
    bbs.WriteFile("IN/MAZE.TXT", std::string(316, 'n'));
    WriteDatabase({DbEntry{'+', "C:\\FILES\\", "MAZE.TXT", 749}});
    // O comes after the three opening answers because the overwrite question is only raised once
    // the file's turn comes.
    ASSERT_TRUE(Run({mode, 'n', kEsc, 'O', ' '}));
    EXPECT_TRUE(Saw(16, 37, "      File Allready Exists      "));
    EXPECT_EQ(bbs.ReadFile("FILES/MAZE.TXT"), std::string(316, 'n'));
    // The list shows the 316 bytes of the new file, not the 749 still in the record when the run
    // began.
    EXPECT_EQ(Moved(13), MovedLine("MAZE.TXT", 316, 316));
    const std::string master = bbs.ReadFile("CORV/CORVDATA.BBS");
    ASSERT_EQ(master.size(), std::size_t{kMasterLength});
    // The database holds a single record, so the size field's offset within a record is also its
    // offset within the file.
    EXPECT_EQ(GetInt32(reinterpret_cast<const std::uint8_t*>(master.data()) + kMasterSizeOffset),
              316);
  }
}

// Accepting the overwrite replaces the old target; refusing skips only that
// file; a file whose target is free is transferred. For copies and moves.
TEST_F(CopyMoveTest, OverwriteAcceptedAndRefused) {
  for (KeyCode mode : {KeyCode{'c'}, KeyCode{'m'}}) {
    SCOPED_TRACE(mode);
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) {
      // Clears the targets of the round before; C.ZIP above all must be free, as no key is
      // scripted for a question about it.
      std::filesystem::remove(bbs.Host(std::string("FILES/") + name));
      bbs.WriteFile(std::string("IN/") + name, std::string("new ") + name);
    }
    bbs.WriteFile("FILES/A.ZIP", "old A");
    bbs.WriteFile("FILES/B.ZIP", "old B");
    WriteDatabase({DbEntry{'+', "C:\\FILES\\", "A.ZIP", 9}, DbEntry{'+', "C:\\FILES\\", "B.ZIP", 9},
                   DbEntry{'+', "C:\\FILES\\", "C.ZIP", 9}});
    // The first existing target in directory order is overwritten, the second refused.
    std::vector<KeyCode> keys = {mode, 'n', kEsc};
    std::string accepted, refused;
    for (const std::string& name : SourceOrder()) {
      // C.ZIP has no existing target and so raises no question; a key pushed for it would answer
      // the wrong one.
      if (name == "C.ZIP") continue;
      if (accepted.empty()) {
        accepted = name;
        keys.push_back('x');  // refused key: beeps, the question stays
        keys.push_back('O');
      } else {
        refused = name;
        keys.push_back(kEsc);
      }
    }
    keys.push_back(' ');
    ASSERT_TRUE(Run(keys));
    EXPECT_TRUE(Saw(16, 37, "      File Allready Exists      "));
    EXPECT_TRUE(Saw(17, 37, "  {O}verwrite Existing File Or  "));
    EXPECT_EQ(bbs.ReadFile("FILES/" + accepted), "new " + accepted);
    // The old contents end in the name's first letter: a refused B.ZIP must still read "old B".
    EXPECT_EQ(bbs.ReadFile("FILES/" + refused), "old " + refused.substr(0, 1));
    EXPECT_EQ(bbs.ReadFile("FILES/C.ZIP"), "new C.ZIP");
    EXPECT_TRUE(bbs.Exists("IN/" + refused));
    // A copy keeps the source and a move removes it, but the refused file above stays in both
    // modes.
    EXPECT_EQ(bbs.Exists("IN/" + accepted), mode == 'c');
    EXPECT_EQ(bbs.Exists("IN/C.ZIP"), mode == 'c');
    EXPECT_EQ(NotMoved(13), NotMovedLine(refused, "* Overwrite Denied "));
    // Two transfers: the accepted overwrite and C.ZIP.
    EXPECT_EQ(RowText(Progress(), 6, 73, 3), "  2");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Host("FILES")),
                            std::filesystem::directory_iterator{}),
              3);  // nothing set aside is left behind
  }
}

TEST_F(CopyMoveTest, CreatesTheMissingDirectoryChainInOrder) {
  WriteDatabase({OnLine("NEW.ZIP", "new", "C:\\FILES\\NEW\\ADDED\\")});
  // z is refused with the one beep counted below, then C makes both levels, NEW and ADDED; FILES
  // is there from SetUp.
  ASSERT_TRUE(Run({'c', 'n', kEsc, 'z', 'C', ' '}));
  EXPECT_TRUE(Saw(16, 37, "  Sub-Directory Does Not Exist  "));
  EXPECT_TRUE(Saw(17, 37, "   {C}reate the Sub-Directory   "));
  EXPECT_TRUE(Saw(18, 37, "        or {ESC} To Exit        "));
  EXPECT_TRUE(Saw(8, 11, "C:\\FILES\\NEW\\ADDED\\"));
  EXPECT_TRUE(std::filesystem::is_directory(bbs.Host("FILES/NEW/ADDED")));
  EXPECT_EQ(bbs.ReadFile("FILES/NEW/ADDED/NEW.ZIP"), "new");
  EXPECT_EQ(scripted::Current().beeps, 1);
}

TEST_F(CopyMoveTest, EscAtTheSubDirectoryQuestionEndsTheRun) {
  WriteDatabase({OnLine("NEW.ZIP", "new", "C:\\FILES\\NEW\\")});
  // No key follows the second Esc. Run returns true only if the screen came back by itself, so
  // there is no closing message to answer.
  ASSERT_TRUE(Run({'c', 'n', kEsc, kEsc}));
  EXPECT_FALSE(bbs.Exists("FILES/NEW"));
  EXPECT_TRUE(bbs.Exists("IN/NEW.ZIP"));
  EXPECT_FALSE(Saw(16, 37, "No More Files.  Select the Make "));
}

TEST_F(CopyMoveTest, ADirectoryThatCannotBeMadeEndsTheRun) {
  // An ordinary file in the middle of the path makes the creation of SUB fail, whatever rights the
  // test runs with.
  bbs.WriteFile("PLAIN", "an ordinary file where a directory should be");
  WriteDatabase({OnLine("NEW.ZIP", "new", "C:\\PLAIN\\SUB\\"), OnLine("NEXT.ZIP", "x")});
  // NEXT.ZIP is copied only if the search gives it before NEW.ZIP, whose error ends the run.
  const bool nextFirst = SourceOrder().front() == "NEXT.ZIP";
  ASSERT_TRUE(Run({'c', 'n', kEsc, 'c', ' '}));
  // The run ends at the error: a later file is not handled.
  EXPECT_EQ(bbs.Exists("FILES/NEXT.ZIP"), nextFirst);
  EXPECT_FALSE(Saw(16, 37, "No More Files.  Select the Make "));
  EXPECT_TRUE(Saw(16, 37, " ERROR Attempting To Create The "));
  EXPECT_TRUE(Saw(17, 37, "         Sub-Directory!         "));
  EXPECT_TRUE(Saw(18, 37, "  Hit Any Key To Return To Main "));
  // The system's reason, on the box's bottom frame line.
  EXPECT_TRUE(Saw(19, 37, " Not a directory "));
  EXPECT_TRUE(bbs.Exists("IN/NEW.ZIP"));
  EXPECT_EQ(bbs.ReadFile("PLAIN"), "an ordinary file where a directory should be");
}

// More than 1000 bytes must be left on the drive after the file.
TEST_F(CopyMoveTest, FreeSpaceBoundary) {
  struct Case {
    std::int32_t free;
    bool copied;
  };
  // The file has 1234 bytes. With 2234 free exactly 1000 would remain, which is refused; with 2235
  // there remain 1001, which is enough. A negative amount is refused as well.
  for (const Case& c : {Case{1234 + 1000, false}, Case{1234 + 1001, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.free);
    std::filesystem::remove(bbs.Host("FILES/ROOM.ZIP"));
    std::filesystem::remove(bbs.Host("FILES/LATER.ZIP"));
    // Saw searches all snapshots kept so far, so a message from the round before would make the
    // checks below wrong.
    scripted::Current().waits.clear();
    WriteDatabase({OnLine("ROOM.ZIP", std::string(1234, 'r')), OnLine("LATER.ZIP", "l")});
    bbs.s().fixedDiskFree = c.free;
    const bool roomFirst = SourceOrder().front() == "ROOM.ZIP";
    // The same keys serve both outcomes: the final blank answers either the space message or the
    // closing one.
    std::vector<KeyCode> keys = {'c', 'n', kEsc, ' '};
    ASSERT_TRUE(Run(keys));
    EXPECT_EQ(bbs.Exists("FILES/ROOM.ZIP"), c.copied);
    EXPECT_EQ(Saw(16, 37, " Not Enough Space On Drive For  "), !c.copied);
    // The run ends at the message: a later file is not handled.
    if (!c.copied && roomFirst) {
      EXPECT_FALSE(bbs.Exists("FILES/LATER.ZIP"));
    }
    EXPECT_EQ(Saw(16, 37, "No More Files.  Select the Make "), c.copied);
  }
}

TEST_F(CopyMoveTest, TwelveEntriesInEachListScrollTwice) {
  std::vector<DbEntry> entries;
  for (int i = 1; i <= 12; ++i) {
    char known[16], unknown[16];
    std::snprintf(known, sizeof known, "K%02d.ZIP", i);
    std::snprintf(unknown, sizeof unknown, "U%02d.TXT", i);
    // Sizes run from 101 to 112, all different, so the running totals depend on the order of the
    // files.
    entries.push_back(OnLine(known, std::string(100 + i, 'k')));
    bbs.WriteFile(std::string("IN/") + unknown, "u");
  }
  WriteDatabase(entries);
  ASSERT_TRUE(Run({'c', 'n', kEsc, ' '}));
  std::vector<std::string> moved, notMoved;
  std::vector<long> totals;
  long total = 0;
  for (const std::string& name : SourceOrder()) {
    if (name[0] == 'K') {
      // Adds up in directory order, as the screen does: each line shows the sum up to and
      // including its own file.
      total += 100 + std::stoi(name.substr(1, 2));
      moved.push_back(MovedLine(name, 100 + std::stoi(name.substr(1, 2)), total));
    } else {
      notMoved.push_back(NotMovedLine(name, "NOT In CORVDATA.BBS"));
    }
  }
  for (int row = 13; row <= 22; ++row) {
    // Rows 13 to 22 hold ten entries. Twelve push the first two out, so row 13 shows index 2 and
    // row 22 index 11.
    EXPECT_EQ(Moved(row), moved[row - 13 + 2]) << row;
    EXPECT_EQ(NotMoved(row), notMoved[row - 13 + 2]) << row;
  }
  EXPECT_EQ(RowText(Progress(), 23, 2, 76), Repeat("═", 76));  // the frame stays
  EXPECT_EQ(RowText(Progress(), 6, 73, 3), " 12");
  EXPECT_EQ(RowText(Progress(), 6, 60, 3), " 24");
}

// A file whose area directory is the source directory itself, seen directly
// or through a second drive mapped onto the same place, is never truncated or
// deleted.
TEST_F(CopyMoveTest, AFileCopiedOrMovedOntoItselfStaysIntact) {
  // Gives the source directory a second name, so comparing path texts alone would not show that
  // source and target are the same file.
  MapDrive(bbs.s().dos, 'D', bbs.Host("IN"));
  for (const char* path : {"C:\\IN\\", "D:\\"}) {
    for (KeyCode mode : {KeyCode{'c'}, KeyCode{'m'}}) {
      SCOPED_TRACE(std::string(path) + static_cast<char>(mode));
      WriteDatabase({OnLine("SELF.ZIP", std::string(3000, 's'), path)});
      ASSERT_TRUE(Run({mode, 'n', kEsc, ' '}));
      EXPECT_EQ(bbs.ReadFile("IN/SELF.ZIP"), std::string(3000, 's'));
      // The file has its own reason and raises no overwrite question, although a file of that name
      // exists at the target.
      EXPECT_EQ(NotMoved(13), NotMovedLine("SELF.ZIP", "* Already In Place "));
      EXPECT_FALSE(Saw(16, 37, "      File Allready Exists      "));
      EXPECT_EQ(RowText(Progress(), 6, 73, 3), "   ");  // nothing was transferred
    }
  }
}

// Index order decides: a deleted entry never matches, the first live entry
// wins, and a master record number of 0 is read as record 1.
TEST_F(CopyMoveTest, TheFirstLiveIndexEntryWins) {
  bbs.MakeDir("ONE");
  bbs.WriteFile("IN/X.ZIP", "x");
  bbs.WriteFile("IN/Z.ZIP", "z");
  // Entries 2 and 3 are both live and both named X.ZIP; the second entry must win and send the
  // file to ONE. The last entry's 0 is stored as it is, while the default of -1 would have become
  // 4.
  WriteDatabase({DbEntry{'-', "C:\\OFF\\", "X.ZIP", 1, true}, DbEntry{'+', "C:\\ONE\\", "X.ZIP", 1},
                 DbEntry{'+', "C:\\OTHER\\", "X.ZIP", 1},
                 DbEntry{'+', "C:\\FILES\\", "Z.ZIP", 1, false, 0}});
  // Record 1 is deleted but still holds the path C:\OFF\ and "-": Z.ZIP is
  // read through it and handled as off-line (left alone).
  ASSERT_TRUE(Run({'c', 'n', kEsc, ' '}));
  EXPECT_EQ(bbs.ReadFile("ONE/X.ZIP"), "x");
  EXPECT_FALSE(bbs.Exists("OTHER"));
  EXPECT_FALSE(bbs.Exists("FILES/Z.ZIP"));
  // The off-line reason can only come from record 1, since Z.ZIP's own record is marked "+".
  EXPECT_EQ(NotMoved(13), NotMovedLine("Z.ZIP", "-Marked As OFF-LINE"));
}

// A transfer that fails half-way (the file size limit stands in for a full
// disk) leaves the source and no partial target, and offers Skip or Exit.
TEST_F(CopyMoveTest, AFailedTransferShowsTheErrorDialog) {
  bbs.MakeDir("DDRIVE/FILES");
  MapDrive(bbs.s().dos, 'D', bbs.Host("DDRIVE"));
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error the screen can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct Case {
    KeyCode mode, answer;
  };
  for (const Case& c : {Case{'c', 's'}, Case{'m', 'E'}}) {
    SCOPED_TRACE(static_cast<char>(c.mode));
    // The 200000-byte source must be written before the limit is lowered, or this write would fail
    // too.
    WriteDatabase({OnLine("BIG.ZIP", std::string(200000, 'b'), "D:\\FILES\\")});
    // Lowers only the soft limit, to 65536 bytes, and keeps the hard one, so the old value can be
    // set again.
    rlimit limit{65536, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool returned = Run({c.mode, 'n', kEsc, 'q', c.answer, ' '});
    // The limit holds for the whole process, so it is lifted right after the run and before any
    // check can leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    // After s the run goes on to the closing message, which takes the final blank. After E the
    // screen returns at once and the blank stays unused, so Run gives false.
    EXPECT_EQ(returned, c.answer == 's');
    EXPECT_TRUE(Saw(16, 37, " ERROR!  File Was Not Copied!   "));
    EXPECT_TRUE(Saw(17, 37, " {S}kip This File               "));
    EXPECT_TRUE(Saw(18, 37, " {E}xit To Main Menu            "));
    EXPECT_TRUE(Saw(19, 37, " File too large "));
    // The name blinks while the transfer runs.
    for (const auto& w : Waits()) {
      if (RowText(w.page, 16, 37, 32) == " ERROR!  File Was Not Copied!   ") {
        // 0xF0 is the normal 0x70 with the blink bit 0x80 added.
        EXPECT_EQ(AttrAt(w.page, 6, 15), 0xF0);
      }
    }
    EXPECT_EQ(bbs.ReadFile("IN/BIG.ZIP"), std::string(200000, 'b'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Host("DDRIVE/FILES")),
                            std::filesystem::directory_iterator{}),
              0);
    if (c.answer == 's') {
      EXPECT_EQ(NotMoved(13), NotMovedLine("BIG.ZIP", "* Skipped On Error!"));
    } else {
      EXPECT_FALSE(Saw(16, 37, "No More Files.  Select the Make "));
      // Drops the blank that the exit left in the queue.
      scripted::Current().keys.clear();
    }
    scripted::Current().waits.clear();
  }
}

TEST_F(CopyMoveTest, EscAtTheSourcePromptOrTheFirstQuestionReturnsAtOnce) {
  WriteDatabase({OnLine("ABC.ZIP", "abc")});
  // Calls the screen directly because Run would type a source directory before its keys. The
  // single wait proves that Esc left at the prompt itself.
  scripted::PushKeys({kEsc});
  EXPECT_FALSE(RunUntilKeysRunOut([&] { CopyMoveFiles(bbs.s()); }));
  EXPECT_EQ(Waits().size(), 1u);
  ASSERT_TRUE(Run({kEsc}));
  EXPECT_FALSE(bbs.Exists("FILES/ABC.ZIP"));
  EXPECT_TRUE(Saw(16, 37, " Copy Or Move The ON-LINE Files "));
}

TEST_F(CopyMoveTest, AnEmptyOrMissingSourceSelectsNothing) {
  WriteDatabase({});
  // The second source does not exist and also has lower-case letters and trailing blanks; it must
  // end like the empty directory, without an error.
  for (const char* source : {"C:\\IN", "c:\\nowhere  "}) {
    ASSERT_TRUE(Run(source, {'c', 'y', 'd', ' '}));
    EXPECT_EQ(RowText(Progress(), 6, 60, 3), "  0");
    EXPECT_EQ(RowText(LastSeen(), 16, 37, 32), "No More Files.  Select the Make ");
  }
}

TEST_F(CopyMoveTest, ADisketteSourceAsksForTheDisk) {
  bbs.MakeDir("FLOPPY");
  MapDrive(bbs.s().dos, 'A', bbs.Host("FLOPPY"));
  bbs.WriteFile("FLOPPY/DISK.ZIP", "disk");
  WriteDatabase({DbEntry{'+', "C:\\FILES\\", "DISK.ZIP", 4}});
  // The drive is given without a backslash. x is the any key for the disk message, which comes
  // before the usual questions.
  ASSERT_TRUE(Run("a:", {'x', 'c', 'n', kEsc, ' '}));
  EXPECT_TRUE(Saw(12, 30, "Make Sure Correct Disk"));
  EXPECT_TRUE(Saw(13, 30, "Is In Drive and Strike"));
  EXPECT_TRUE(Saw(14, 30, "    ...Any Key...     "));
  EXPECT_EQ(bbs.ReadFile("FILES/DISK.ZIP"), "disk");
}

TEST_F(CopyMoveTest, AMissingMasterFileIsReported) {
  WriteDatabase({});
  // Removed only after WriteDatabase has run its start-up cycle, so the screen itself has to
  // notice the missing file.
  std::filesystem::remove(bbs.Host("CORV/CORVDATA.BBS"));
  scripted::PushKeys({' '});
  EXPECT_FALSE(RunUntilKeysRunOut([&] { CopyMoveFiles(bbs.s()); }));
  const Page& p = LastSeen();
  EXPECT_EQ(RowText(p, 11, 9, 63),
            "CORVDATA.BBS Is Not Located In Current Directory!  CORVDATA.BBS");
  EXPECT_EQ(RowText(p, 12, 9, 63),
            "MUST Exist Before Using This Option!  ....{ Press Any Key }....");
  EXPECT_EQ(AttrAt(p, 11, 9), 0x70);
  // One wait in all: the message's key leads back to the menu, and the source prompt never
  // appears.
  EXPECT_EQ(Waits().size(), 1u);
}

}  // namespace

namespace {

// 100,000 index entries and 500 files found at the end of the index: one
// pass over the index, not one per file.
TEST_F(CopyMoveTest, TheLookUpScalesToALargeIndex) {
  constexpr int kRecords = 100000;
  constexpr int kFiles = 500;
  std::string master, index;
  std::uint8_t mb[kMasterLength], ib[kIndexLength];
  for (int i = 1; i <= kRecords; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%06d.ZIP", i);
    MasterRecord m;
    m.availability = '+';
    // With no path defined nothing is transferred, so the measured time is mostly look-up and list
    // output.
    m.path = PadRight("None", 64);
    m.name = PadRight(name, 12);
    EncodeMaster(m, mb);
    master.append(reinterpret_cast<char*>(mb), kMasterLength);
    IndexRecord x;
    x.name = m.name;
    x.masterRecord = i;
    EncodeIndex(x, ib);
    index.append(reinterpret_cast<char*>(ib), kIndexLength);
    // Only the last 500 names, from 99501 on, get a file. A scan from the front for each one would
    // take about 50 million comparisons.
    if (i > kRecords - kFiles) bbs.WriteFile(std::string("IN/") + name, "x");
  }
  bbs.WriteFile("CORV/CORVDATA.BBS", master);
  bbs.WriteFile("CORV/CORVDATA.IDX", index);
  bbs.StartCycle();
  // The clock starts after the records are built and the start-up cycle has run, so neither counts
  // towards the limit.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Run({'c', 'n', kEsc, ' '}));
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, TimeLimit(5.0));
  // Only the last ten of the 500 reasons are still on the screen, the others having scrolled off.
  for (int row = 13; row <= 22; ++row)
    EXPECT_EQ(RowText(Progress(), row, 57, 19), "-No Path Defined!!!");
}

}  // namespace

namespace {

// Record paths as other tools may leave them: a drive's root needs no
// directory, a missing final backslash is supplied, and a blank path counts
// as no path (never the current directory).
TEST_F(CopyMoveTest, UnusualRecordPaths) {
  // An empty landsAt means that the file must not be copied and that the reason is expected
  // instead.
  struct Case {
    std::string path, landsAt, reason;
  };
  // "C:\FILES" must lead to FILES\P.ZIP; joined without the backslash, the name would become
  // FILESP.ZIP in the root.
  for (const Case& c : {Case{"C:\\", "P.ZIP", ""}, Case{"C:\\FILES", "FILES/P.ZIP", ""},
                        Case{"", "", "-No Path Defined!!!"}}) {
    SCOPED_TRACE(c.path);
    // Needed for the check that no sub-directory question appeared, which looks at all snapshots
    // kept.
    scripted::Current().waits.clear();
    WriteDatabase({OnLine("P.ZIP", "p", c.path)});
    ASSERT_TRUE(Run({'c', 'n', kEsc, ' '}));
    EXPECT_FALSE(Saw(16, 37, "  Sub-Directory Does Not Exist  "));
    if (c.landsAt.empty()) {
      EXPECT_EQ(NotMoved(13), NotMovedLine("P.ZIP", c.reason));
      // CORV is the directory the source prompt starts with, and a blank path taken literally
      // could put the file there.
      EXPECT_FALSE(bbs.Exists("CORV/P.ZIP"));
    } else {
      EXPECT_EQ(bbs.ReadFile(c.landsAt), "p");
      std::filesystem::remove(bbs.Host(c.landsAt));
    }
  }
}

}  // namespace
