// DOS aliases of long names: the mapping from a table of names, the tails
// when names are taken, the plan of a directory, and the exclusive rename.
#include "fsys/dos_alias.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "fsys/alias_rename.h"
#include "platform/host_files.h"
#include "support/test_bbs.h"

namespace {

// The returned test owns the set by move, so it can outlive the argument. It compares exactly, so
// callers list the names in upper case, as the aliases are.
TakenName TakenFrom(std::set<std::string> names) {
  return [names = std::move(names)](const std::string& name) { return names.count(name) > 0; };
}

struct AliasCase {
  const char* longName;
  std::set<std::string> taken;
  std::optional<std::string> alias;
};

// Blanks, hyphens and inner dots go, ß becomes SS and Æ becomes AE, and the rest is cut to eight
// and three: My Game v1.2 gives MYGAMEV12, then MYGAMEV1. An extension with nothing usable is
// dropped, but a name with nothing usable gives no alias.
TEST(DosAliasTest, LongNamesMapToTheirAliases) {
  const AliasCase cases[] = {
      {"My Game v1.2.zip", {}, "MYGAMEV1.ZIP"},
      {"doom-src.tar.gz", {}, "DOOMSRC.TGZ"},
      {"Linux Kernel.TAR.BZ2", {}, "LINUXKER.TBZ"},
      {"backup.tar.xz", {}, "BACKUP.TXZ"},
      {"release.tgz", {}, "RELEASE.TGZ"},
      {"holiday photo.jpeg", {}, "HOLIDAYP.JPG"},
      {"index page.html", {}, "INDEXPAG.HTM"},
      {"READ ME.markdown", {}, "README.MD"},
      {"change log.md", {}, "CHANGELO.MD"},
      {"Café Übersicht.txt", {}, "CAFEUBER.TXT"},
      {"Straße.doc", {}, "STRASSE.DOC"},
      {"Łódź Ærø.pdf", {}, "LODZAERO.PDF"},
      {"caf\xE9 menu.txt", {}, "CAFEMENU.TXT"},  // Latin-1, no UTF-8
      {"a.b.c.d.text", {}, "ABCD.TEX"},
      {"no extension at all", {}, "NOEXTENS"},
      {"trailing dot.", {}, "TRAILING"},
      {"photo.日本", {}, "PHOTO"},
      // Two names that shorten alike: the second finds the first taken.
      {"My Game v1.3.zip", {"MYGAMEV1.ZIP"}, "MYGAME~1.ZIP"},
      {"My Game v1.4.zip", {"MYGAMEV1.ZIP", "MYGAME~1.ZIP"}, "MYGAME~2.ZIP"},
      {"ab cd.zip", {"ABCD.ZIP"}, "ABCD~1.ZIP"},
      // A device name is never an alias.
      {"c o n.txt", {}, "CON~1.TXT"},
      // Nothing left of the name before the extension.
      {"日本語.txt", {}, std::nullopt},
      {"!!! ---.zip", {}, std::nullopt},
      {"", {}, std::nullopt},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.longName);
    EXPECT_EQ(DosAliasOf(c.longName, TakenFrom(c.taken)), c.alias);
    // PlainDosAlias receives only the long name and no taken names, so it is compared just where
    // the expected alias has no tail.
    if (c.alias && c.alias->find('~') == std::string::npos) {
      EXPECT_EQ(PlainDosAlias(c.longName), c.alias);
      EXPECT_TRUE(IsValid83Name(*c.alias));
    }
  }
}

TEST(DosAliasTest, TailsGrowIntoTheName) {
  std::set<std::string> taken = {"REPORT.DOC"};
  for (int n = 1; n <= 9; ++n) taken.insert("REPORT~" + std::to_string(n) + ".DOC");
  // REPORT and its tails ~1 to ~9 are taken. The tail ~10 fills three of the eight places, so one
  // more letter goes: REPOR~10.
  EXPECT_EQ(DosAliasOf("re port.doc", TakenFrom(taken)), "REPOR~10.DOC");
}

TEST(DosAliasTest, APlanDependsOnTheNamesNotOnTheirOrder) {
  const std::vector<std::string> names = {"My Game v1.3.zip", "日本語.txt", "My Game v1.2.zip",
                                          "other.jpeg"};
  const TakenName taken = TakenFrom({"OTHER.JPG"});
  const std::vector<AliasPlan> plan = PlanAliases(names, taken);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  // The reversed list must give the same plan entry by entry, so the input order cannot decide who
  // gets the plain alias: v1.2 gets it although v1.3 is listed first.
  const std::vector<AliasPlan> again = PlanAliases(reversed, taken);
  ASSERT_EQ(plan.size(), 4u);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].longName, again[i].longName);
    EXPECT_EQ(plan[i].alias, again[i].alias);
  }
  auto aliasOf = [&](const std::string& name) {
    for (const AliasPlan& p : plan)
      if (p.longName == name) return p.alias;
    // Keeps a name missing from the plan apart from one planned without an alias; otherwise the
    // last check would pass even with the entry gone.
    return std::optional<std::string>("not planned");
  };
  EXPECT_EQ(aliasOf("My Game v1.2.zip"), "MYGAMEV1.ZIP");
  EXPECT_EQ(aliasOf("My Game v1.3.zip"), "MYGAME~1.ZIP");
  EXPECT_EQ(aliasOf("other.jpeg"), "OTHER~1.JPG");
  EXPECT_EQ(aliasOf("日本語.txt"), std::nullopt);
}

TEST(DosAliasTest, ManyNamesThatShortenAlikeGetDistinctAliases) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i)
    names.push_back("My Holiday Picture " + std::to_string(i) + ".jpeg");
  names.push_back("My Holiday Pictures.jpg");
  // All 3001 names shorten to MYHOLIDA.JPG. One takes it plain and 3000 need tails; with ~2 taken,
  // these run from ~1 to ~3001. The stem shrinks as the number grows, to four letters before ~999
  // and three before ~1000.
  const std::vector<AliasPlan> plan = PlanAliases(names, TakenFrom({"MYHOLI~2.JPG"}));
  std::set<std::string> aliases;
  for (const AliasPlan& p : plan) {
    ASSERT_TRUE(p.alias.has_value()) << p.longName;
    EXPECT_TRUE(IsValid83Name(*p.alias)) << *p.alias;
    aliases.insert(*p.alias);
  }
  EXPECT_EQ(aliases.size(), names.size());
  EXPECT_EQ(aliases.count("MYHOLI~2.JPG"), 0u);
  EXPECT_EQ(aliases.count("MYHOLIDA.JPG"), 1u);
  EXPECT_EQ(aliases.count("MYHO~999.JPG"), 1u);
  EXPECT_EQ(aliases.count("MYH~1000.JPG"), 1u);
  EXPECT_EQ(aliases.count("MYH~3001.JPG"), 1u);  // 3001 names with tails, ~2 was taken
}

TEST(DosAliasTest, LongNamesAreKeptAsUtf8) {
  EXPECT_EQ(LongNameAsUtf8("Café.txt"), "Café.txt");
  // The byte E9 followed by a dot is not valid UTF-8, so it is read as Latin-1.
  EXPECT_EQ(LongNameAsUtf8("caf\xE9.txt"), "café.txt");
}

class AliasRenameTest : public ::testing::Test {
 protected:
  DosSystem& dos() { return bbs.s().dos; }
  void SetUp() override {
    bbs.WriteConfig();
    bbs.WriteAreas({});
    bbs.StartCycle();
    bbs.MakeDir("UP");
  }
  TestBbs bbs;
};

TEST_F(AliasRenameTest, TheDirectoryTellsItsLongNamedRegularFilesAndEveryName) {
  bbs.WriteFile("UP/My Game.zip", "game");
  bbs.WriteFile("UP/readme.md", "short name in lower case");
  bbs.WriteFile("UP/.hidden file", "dot");
  bbs.MakeDir("UP/Long Folder");
  // The link leads to a regular file, so following it would wrongly add a second long name. Links
  // and folders are left out of the long names, yet their names count as taken, in upper case.
  ASSERT_EQ(symlink("My Game.zip", bbs.Host("UP/Link To Game.zip").c_str()), 0);
  const LongNamedFiles files = ReadLongNamedFiles(dos(), "C:\\UP\\");
  EXPECT_EQ(files.longNames, std::vector<std::string>{"My Game.zip"});
  for (const char* name : {"MY GAME.ZIP", "README.MD", "LONG FOLDER", "LINK TO GAME.ZIP"})
    EXPECT_EQ(files.takenNames.count(name), 1u) << name;
}

TEST_F(AliasRenameTest, ARenameNeverReplacesAndNeverTouchesALink) {
  bbs.WriteFile("UP/My Game.zip", "game");
  bbs.WriteFile("UP/MYGAME.ZIP", "already here");
  EXPECT_EQ(RenameToAlias(dos(), "C:\\UP\\", "My Game.zip", "MYGAME.ZIP"), EEXIST);
  EXPECT_EQ(bbs.ReadFile("UP/MYGAME.ZIP"), "already here");
  EXPECT_EQ(bbs.ReadFile("UP/My Game.zip"), "game");

  ASSERT_EQ(symlink("/etc/passwd", bbs.Host("UP/Pass Word.txt").c_str()), 0);
  // ELOOP shows that the link itself is refused and its target not considered; a directory gets
  // the separate result kNotRegularFile.
  EXPECT_EQ(RenameToAlias(dos(), "C:\\UP\\", "Pass Word.txt", "PASSWORD.TXT"), ELOOP);
  EXPECT_FALSE(bbs.Exists("UP/PASSWORD.TXT"));
  bbs.MakeDir("UP/Some Dir");
  EXPECT_EQ(RenameToAlias(dos(), "C:\\UP\\", "Some Dir", "SOMEDIR"), kNotRegularFile);

  // With a free alias the same file is renamed, which also needs the refused attempt above to have
  // left it under its long name.
  EXPECT_EQ(RenameToAlias(dos(), "C:\\UP\\", "My Game.zip", "MYGAME~1.ZIP"), 0);
  EXPECT_EQ(bbs.ReadFile("UP/MYGAME~1.ZIP"), "game");
  EXPECT_FALSE(bbs.Exists("UP/My Game.zip"));
}

}  // namespace
