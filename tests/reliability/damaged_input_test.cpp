// Damaged and hostile input, one table: each case damages a small BBS (data
// files, configuration, area table, listings, archives), then runs the screens
// that read what was damaged through the scripted device. Every case must end
// without a crash, leave nothing outside the BBS (a sentinel directory beside
// it stays as it was, and no file named by a hostile member appears beside
// the BBS or in the test's working directory) and behave as stated.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "store/records.h"
#include "support/archive_fixture.h"
#include "support/test_bbs.h"
#include "viewer/archive_docs.h"

namespace {

namespace fs = std::filesystem;

// ---- Raw record bytes -------------------------------------------------------

void Put16(std::string& r, int at, int value) {
  r[at] = static_cast<char>(value & 0xFF);
  r[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& r, int at, std::int64_t value) {
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
std::string MasterBytes(const std::string& path, const std::string& name, std::int32_t size) {
  std::string r(kMasterLength, '\0');
  r[0] = '+';
  r.replace(1, 64, PadRight(path, 64));
  r.replace(65, 12, PadRight(name, 12));
  Put32(r, 77, size);
  return r;
}
std::string IndexBytes(int area, const std::string& name, std::int64_t record) {
  std::string r(kIndexLength, '\0');
  Put16(r, 0, area);
  r.replace(2, 12, PadRight(name, 12));
  Put32(r, 14, record);
  return r;
}
std::string DescriptionBytes(const std::string& firstLine) {
  return PadRight(firstLine, kDescriptionTextLength) + std::string(17, '\0');
}
// Bytes of every value, the same for every run.
std::string Garbage(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Garbage that stays on its line of a text file.
std::string WithoutLineEnds(std::string bytes) {
  for (char& c : bytes)
    if (c == '\r' || c == '\n') c = '#';
  return bytes;
}

// Garbage without the DOS end-of-text mark.
std::string WithoutEnd(std::string bytes) {
  for (char& c : bytes)
    if (c == '\x1a') c = '#';
  return bytes;
}

// ---- Archives ---------------------------------------------------------------

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP whose members are encrypted with a password nobody typed.
std::string EncryptedZip(const Members& members) {
  return archive_fixture::MakeZip(members, "secret");
}

// A ZIP whose FILE_ID.DIZ unpacks to 200 MB of text from a few hundred kilobytes.
std::string ZipBomb() {
  std::string out(4 << 20, '\0');
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, "zip:compression=deflate");
  archive_write_open_memory(a, out.data(), out.size(), &used);
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, "FILE_ID.DIZ");
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  const la_int64_t total = 200LL << 20;
  archive_entry_set_size(e, total);
  archive_write_header(a, e);
  std::string chunk(1 << 20, 'B');
  chunk.replace(0, 14, "Bomb line one\n");
  for (la_int64_t done = 0; done < total; done += static_cast<la_int64_t>(chunk.size())) {
    archive_write_data(a, chunk.data(), chunk.size());
    chunk.assign(chunk.size(), 'B');
  }
  archive_entry_free(e);
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

// ---- The BBS ----------------------------------------------------------------

// The sentinel directory beside the BBS: hostile names aim at it.
struct Outside {
  Outside() {
    std::string templ = fs::temp_directory_path().string() + "/cvoutside.XXXXXX";
    dir = mkdtemp(templ.data());
    std::ofstream(dir + "/SENTINEL.TXT", std::ios::binary) << kSentinel;
  }
  ~Outside() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static constexpr const char* kSentinel = "sentinel: nothing may touch this file\r\n";
  std::string dir;
};

struct Outcome {
  int status = -1;  // the exit status when the program ended, -1 otherwise
  std::vector<scripted::Snapshot> waits;
  int beeps = 0;
  bool Saw(const std::string& utf8) const {
    for (const auto& w : waits)
      for (int row = 1; row <= 25; ++row)
        if (RowText(w.page, row).find(utf8) != std::string::npos) return true;
    return false;
  }
};

// Prints what a run showed (set DAMAGED_DUMP when writing a new case).
void Dump(const Outcome& o) {
  std::printf("---- status %d, %zu waits, %d beeps\n", o.status, o.waits.size(), o.beeps);
  for (const auto& w : o.waits) {
    for (int row = 1; row <= 25; ++row) std::printf("%2d|%s\n", row, RowText(w.page, row).c_str());
    std::printf("\n");
  }
}

class Damaged {
 public:
  Damaged() {
    bbs.WriteConfig({"Sysop", "Board", "ProBoard", "ALLFILES.TXT", "ONLINE.TXT", "OFFLINE.TXT"});
    bbs.WriteAreas({{"Games", "C:\\BBS\\A\\FILES.BBS", "C:\\FILES\\A\\", '0'},
                    {"Utils", "C:\\BBS\\B\\FILES.BBS", "C:\\FILES\\B\\", '0'}});
    bbs.MakeDir("BBS/A");
    bbs.MakeDir("BBS/B");
    bbs.MakeDir("FILES/A");
    bbs.MakeDir("FILES/B");
    bbs.MakeDir("IN");
    bbs.MakeDir("UP");
    AddRecord(1, "C:\\FILES\\A\\", "ONE.ZIP", "First file");
    AddRecord(2, "C:\\FILES\\B\\", "TWO.ZIP", "Second file");
    AddRecord(1, "C:\\FILES\\A\\", "THREE.ZIP", "Third file");
    bbs.WriteFile("FILES/A/ONE.ZIP", "one");
    bbs.WriteFile("FILES/B/TWO.ZIP", "two");
    bbs.WriteFile("FILES/A/THREE.ZIP", "three");
  }

  void AddRecord(int area, const std::string& path, const std::string& name,
                 const std::string& line) {
    master += MasterBytes(path, name, 100);
    index += IndexBytes(area, name, static_cast<std::int64_t>(index.size() / kIndexLength + 1));
    description += DescriptionBytes(line);
    WriteDatabase();
  }
  void WriteDatabase() {
    bbs.WriteFile("CORV/CORVDATA.BBS", master);
    bbs.WriteFile("CORV/CORVDATA.IDX", index);
    bbs.WriteFile("CORV/DESCFILE.BBS", description);
  }

  // Runs the program from the main menu: item, then the keys; the cycle
  // starts again after each menu function, as the program does.
  Outcome FromMenu(int item, const std::vector<KeyCode>& keys) {
    scripted::Current().keys.clear();
    for (int i = 1; i < item; ++i) scripted::PushKeys({key::kDown});
    scripted::PushKeys({key::kEnter});
    for (KeyCode k : keys) scripted::Current().keys.push_back(k);
    return Collect([&] {
      for (;;) {
        if (!PrepareStartupCycle(bbs.s())) continue;
        MainMenu(bbs.s());
      }
    });
  }
  // The master file editor's Add command from a directory ('D') or a listing ('F').
  Outcome Add(char source, const std::string& path, int reviews) {
    std::vector<KeyCode> keys = {'a', static_cast<KeyCode>(source), key::kCtrlEnd};
    for (char c : path) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(key::kEnter);
    for (int i = 0; i < reviews; ++i) keys.push_back(key::kEnter);
    keys.push_back(' ');
    keys.push_back('q');
    return FromMenu(1, keys);
  }
  // The archive document viewer on an archive in C:\UP\, picking member 1.
  Outcome View(const std::string& archive, std::string* result) {
    scripted::Current().keys.clear();
    scripted::PushText("1\r");
    scripted::PushKeys({key::kEsc});
    scripted::PushText("q\r");
    return Collect([&] {
      if (!PrepareStartupCycle(bbs.s())) return;
      *result = ViewArchiveDocs(bbs.s(), "C:\\UP\\", archive, 0, 7, 3, 3, 1).marked;
    });
  }

  template <typename F>
  Outcome Collect(F&& run) {
    Outcome o;
    const std::size_t firstWait = scripted::Current().waits.size();
    const int firstBeep = scripted::Current().beeps;
    try {
      run();
    } catch (const scripted::ScriptExhausted&) {
    } catch (const scripted::ProgramEnded& e) {
      o.status = e.status;
    }
    const auto& waits = scripted::Current().waits;
    o.waits.assign(waits.begin() + static_cast<long>(firstWait), waits.end());
    o.beeps = scripted::Current().beeps - firstBeep;
    if (std::getenv("DAMAGED_DUMP")) Dump(o);
    return o;
  }

  std::int64_t Size(const std::string& relative) const {
    std::error_code ec;
    auto n = fs::file_size(bbs.Host(relative), ec);
    return ec ? -1 : static_cast<std::int64_t>(n);
  }

  TestBbs bbs;
  std::string master, index, description;
};

// ---- The screens, each from the main menu -----------------------------------

Outcome Browse(Damaged& d) {
  return d.FromMenu(1, {key::kDown, key::kDown, key::kDown, key::kDown, key::kUp, key::kUp, 'q'});
}
Outcome Search(Damaged& d) {
  std::vector<KeyCode> keys = {'s', 'n', 'O',         key::kEnter, 's', 'c', 's',
                               'a', '1', key::kEnter, 's',         'q', 'q'};
  return d.FromMenu(1, keys);
}
// All lists; a missing listing directory is created.
Outcome Lists(Damaged& d) {
  return d.FromMenu(2, {'5', 'c', 'c', 'c', 'c'});
}
Outcome CopyIn(Damaged& d) {
  // Copy, no new stamps, leave off-line files; create missing directories.
  std::vector<KeyCode> keys = {key::kCtrlEnd, 'C',       ':', '\\', 'I', 'N', key::kEnter, 'c',
                               'n',           key::kEsc, 'c', 'c',  'c', 'c', ' ',         ' '};
  return d.FromMenu(3, keys);
}
Outcome Reindex(Damaged& d) {
  return d.FromMenu(6, {});
}
Outcome Sort(Damaged& d) {
  return d.FromMenu(7, {});
}

// Every screen that reads the master database, in the order a sysop uses them.
std::vector<Outcome> AllDatabaseScreens(Damaged& d) {
  return {Browse(d), Search(d), Lists(d), Sort(d), Reindex(d), Browse(d), CopyIn(d)};
}

// ---- The table --------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::function<void(Damaged&, const Outside&)> damage;
  std::function<void(Damaged&, const Outside&)> runAndCheck;
};

// Names a hostile member may give to the files it wants to make.
const std::vector<std::string> kEvilNames = {"EVIL.TXT", "EVIL.DIZ", "evil.txt", "EVIL", "PWNED"};

// Hostile member names: traversal to the sentinel directory, absolute paths,
// separators of both kinds, blanks and characters a shell would act on.
Members HostileMembers(const Outside& out) {
  const std::string deep = "../../../../../../../../../../../../../../..";
  return {{deep + out.dir + "/EVIL.TXT", "climbed out\r\n"},
          {out.dir + "/SENTINEL.TXT", "overwritten\r\n"},
          {deep + out.dir + "/SENTINEL.TXT", "overwritten\r\n"},
          {"..\\..\\..\\EVIL.TXT", "backslashes\r\n"},
          {"../EVIL.DIZ", "up one\r\n"},
          {"SUB/FILE_ID.DIZ", "nested description\r\n"},
          {"READ ME.TXT", "with a blank\r\n"},
          {"X;touch PWNED.TXT", "semicolon\r\n"},
          {"$(touch PWNED).TXT", "substitution\r\n"},
          {"`touch PWNED`.DOC", "backquotes\r\n"},
          {"A>EVIL.TXT", "redirection\r\n"},
          {"|EVIL.DIZ", "pipe\r\n"},
          {"-o.TXT", "an option\r\n"},
          {"GOOD.TXT", "The good document\r\n"}};
}

const std::vector<DamageCase>& Cases() {
  static const std::vector<DamageCase> cases = {
      {"MasterFileWithAPartialRecordOfGarbage",
       [](Damaged& d, const Outside&) {
         // Record 3 is 70 bytes of garbage: more than half a record, so it counts.
         d.master = d.master.substr(0, 2 * kMasterLength) + Garbage(70, 1);
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         const std::string before = d.bbs.ReadFile("CORV/CORVDATA.BBS");
         Outcome browse = Browse(d);
         EXPECT_EQ(browse.status, -1);
         EXPECT_TRUE(browse.Saw("First file"));
         EXPECT_TRUE(browse.Saw("Second file"));
         // Browsing and searching never write.
         Search(d);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), before);
         for (const Outcome& o : AllDatabaseScreens(d)) EXPECT_EQ(o.status, -1);
         EXPECT_EQ(d.Size("CORV/CORVDATA.IDX"), 3 * kIndexLength);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS").substr(0, 2 * kMasterLength),
                   before.substr(0, 2 * kMasterLength));
       }},
      {"AllThreeDataFilesOfGarbageBytes",
       [](Damaged& d, const Outside&) {
         d.master = Garbage(5 * kMasterLength + 17, 2);
         d.index = Garbage(7 * kIndexLength + 5, 3);
         d.description = Garbage(2 * kDescriptionLength + 300, 4);
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         for (const Outcome& o : AllDatabaseScreens(d))
           if (o.status != -1) {
             EXPECT_TRUE(o.Saw("CORVDATA")) << "an ending names the file";
           }
         // Garbage index entries may point anywhere; the master file never
         // grows by more than the records the jobs write back in place.
         EXPECT_LE(d.Size("CORV/CORVDATA.BBS"), 6 * kMasterLength);
       }},
      {"IndexPointsPastTheEndOfTheMasterFile",
       [](Damaged& d, const Outside&) {
         d.index.replace(kIndexLength, kIndexLength, IndexBytes(2, "TWO.ZIP", 99));
         d.index.replace(2 * kIndexLength, kIndexLength, IndexBytes(1, "THREE.ZIP", 2147483647));
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         Outcome browse = Browse(d);
         EXPECT_EQ(browse.status, -1);
         EXPECT_TRUE(browse.Saw("First file"));
         Outcome search = Search(d);
         EXPECT_EQ(search.status, -1);
         Outcome lists = Lists(d);
         EXPECT_EQ(lists.status, -1);
         // Reading past the end never grows a file.
         EXPECT_EQ(d.Size("CORV/CORVDATA.BBS"), 3 * kMasterLength);
         EXPECT_EQ(d.Size("CORV/DESCFILE.BBS"), 3 * kDescriptionLength);
         // Re-creating the index mends it: one entry per master record.
         EXPECT_EQ(Reindex(d).status, -1);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.IDX"), IndexBytes(1, "ONE.ZIP", 1) +
                                                            IndexBytes(2, "TWO.ZIP", 2) +
                                                            IndexBytes(1, "THREE.ZIP", 3));
       }},
      {"SavingAndDeletingEntriesThatPointFarPastTheEnd",
       [](Damaged& d, const Outside&) {
         d.index.replace(kIndexLength, kIndexLength, IndexBytes(2, "TWO.ZIP", 99));
         // Blanks where the number belongs, as a text editor leaves them.
         d.index.replace(2 * kIndexLength, kIndexLength, IndexBytes(1, "THREE.ZIP", 0x20202020));
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         const std::string master = d.bbs.ReadFile("CORV/CORVDATA.BBS");
         const std::string description = d.bbs.ReadFile("CORV/DESCFILE.BBS");
         // Entry 2: a new size, saved; entry 3: deleted; leaving sorts.
         Outcome edit = d.FromMenu(1, {key::kDown, 'e', key::kRight, key::kRight, key::kEnter, '7',
                                       key::kEnter, 'q', 'y', key::kDown, 'd', 'y', 'q'});
         EXPECT_EQ(edit.status, -1);
         // Neither entry names a record the files hold: no record is written
         // far past the end (the sizes first: a file grown by gigabytes is not
         // read back), and the sort's new index mends both entries.
         ASSERT_EQ(d.Size("CORV/CORVDATA.BBS"), static_cast<std::int64_t>(master.size()));
         ASSERT_EQ(d.Size("CORV/DESCFILE.BBS"), static_cast<std::int64_t>(description.size()));
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), master);
         EXPECT_EQ(d.bbs.ReadFile("CORV/DESCFILE.BBS"), description);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.IDX"), IndexBytes(1, "ONE.ZIP", 1) +
                                                            IndexBytes(1, "THREE.ZIP", 3) +
                                                            IndexBytes(2, "TWO.ZIP", 2));
         for (const Outcome& o : AllDatabaseScreens(d)) EXPECT_EQ(o.status, -1);
       }},
      {"IndexPointsAtZeroAndAtNegativeNumbers",
       [](Damaged& d, const Outside&) {
         d.index.replace(0, kIndexLength, IndexBytes(1, "ONE.ZIP", 0));
         d.index.replace(kIndexLength, kIndexLength, IndexBytes(2, "TWO.ZIP", -5));
         d.index.replace(2 * kIndexLength, kIndexLength,
                         IndexBytes(1, "THREE.ZIP", static_cast<std::int32_t>(0x80000000u)));
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         const std::string master = d.bbs.ReadFile("CORV/CORVDATA.BBS");
         Outcome browse = Browse(d);
         // Entry 1 (pointing at 0) shows record 1.
         EXPECT_TRUE(browse.Saw("First file"));
         for (const Outcome& o : {browse, Search(d), Lists(d), Sort(d)})
           if (o.status != -1) {
             EXPECT_TRUE(o.Saw("CORVDATA")) << "an ending names the file";
           }
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), master);
         EXPECT_EQ(Reindex(d).status, -1);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.IDX"), IndexBytes(1, "ONE.ZIP", 1) +
                                                            IndexBytes(2, "TWO.ZIP", 2) +
                                                            IndexBytes(1, "THREE.ZIP", 3));
       }},
      {"MasterPathsThatClimbOrNameOtherDrives",
       [](Damaged& d, const Outside& out) {
         d.master = MasterBytes("C:\\..\\..\\..\\..\\..\\..\\OUT\\", "ONE.ZIP", 3) +
                    MasterBytes("Z:\\NOWHERE\\", "TWO.ZIP", 3) +
                    MasterBytes(out.dir + "/", "THREE.ZIP", 5) +
                    MasterBytes("C:\\FILES\\A\\..\\..\\..\\..\\", "FOUR.ZIP", 4);
         d.index += IndexBytes(0, "FOUR.ZIP", 4);
         d.description += DescriptionBytes("Fourth");
         d.WriteDatabase();
         for (const char* name : {"ONE.ZIP", "TWO.ZIP", "THREE.ZIP", "FOUR.ZIP"})
           d.bbs.WriteFile(std::string("IN/") + name, name);
       },
       [](Damaged& d, const Outside&) {
         Outcome copy = CopyIn(d);
         EXPECT_EQ(copy.status, -1);
         EXPECT_TRUE(copy.Saw("Files Moved and/or Copied Successfully"));
         // A path that climbs above the drive's root names no directory: it
         // cannot be made, which the job reports; nothing is copied there.
         EXPECT_TRUE(copy.Saw("ERROR Attempting To Create The"));
         EXPECT_FALSE(d.bbs.Exists("OUT"));
         EXPECT_FALSE(d.bbs.Exists("FOUR.ZIP"));
         // The sources stay (copy mode).
         for (const char* name : {"ONE.ZIP", "TWO.ZIP", "THREE.ZIP", "FOUR.ZIP"})
           EXPECT_EQ(d.bbs.ReadFile(std::string("IN/") + name), name);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), d.master);
       }},
      {"SizesAtTheEndsOfTheirRangeAndOddAvailability",
       [](Damaged& d, const Outside&) {
         d.master = MasterBytes("C:\\FILES\\A\\", "ONE.ZIP", 2147483647) +
                    MasterBytes("C:\\FILES\\B\\", "TWO.ZIP", -2147483647 - 1) +
                    MasterBytes("C:\\FILES\\A\\", "THREE.ZIP", 2147483647);
         d.master[2 * kMasterLength] = '\x07';
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         // Totals of sizes near the 32-bit limits neither overflow (the
         // sanitizer build would stop) nor stop the lists.
         for (const Outcome& o : AllDatabaseScreens(d)) EXPECT_EQ(o.status, -1);
         EXPECT_TRUE(d.bbs.Exists("CORV/ALLFILES.TXT"));
         EXPECT_TRUE(d.bbs.Exists("BBS/A/FILES.BBS"));
         EXPECT_NE(d.bbs.ReadFile("BBS/A/FILES.BBS").find("ONE.ZIP"), std::string::npos);
       }},
      {"AreaNumbersOutOfRange",
       [](Damaged& d, const Outside&) {
         d.index.replace(0, kIndexLength, IndexBytes(300, "ONE.ZIP", 1));
         d.index.replace(kIndexLength, kIndexLength, IndexBytes(-4, "TWO.ZIP", 2));
         d.index.replace(2 * kIndexLength, kIndexLength, IndexBytes(-32768, "THREE.ZIP", 3));
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         const std::string areas = d.bbs.ReadFile("BBS/FILECFG.PRO");
         for (const Outcome& o : {Browse(d), Search(d), Lists(d), Sort(d), Browse(d)})
           EXPECT_EQ(o.status, -1);
         // No area record is made up for a number that has none.
         EXPECT_EQ(d.bbs.ReadFile("BBS/FILECFG.PRO"), areas);
         EXPECT_EQ(d.Size("CORV/CORVDATA.IDX"), 3 * kIndexLength);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), d.master);
       }},
      {"ConfigurationWithBinaryBytes",
       [](Damaged& d, const Outside&) {
         std::string cnf;
         for (int line = 1; line <= 6; ++line)
           cnf += WithoutLineEnds(Garbage(40, 10 + line)) + "\r\n";
         cnf += "C:\\BBS\\\r\n";
         cnf += std::string("\0\x1A\x1B[2J\r\x07", 8) + "\r\n" + Garbage(200, 20) + "\r\n";
         cnf += WithoutLineEnds(Garbage(48, 21)) + "\r\n";
         d.bbs.WriteFile("CORV/CORVANTI.CNF", cnf);
       },
       [](Damaged& d, const Outside&) {
         const std::string cnf = d.bbs.ReadFile("CORV/CORVANTI.CNF");
         Outcome browse = Browse(d);
         EXPECT_EQ(browse.status, -1);
         EXPECT_TRUE(browse.Saw("Main Menu"));
         EXPECT_TRUE(browse.Saw("First file"));
         EXPECT_EQ(Lists(d).status, -1);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVANTI.CNF"), cnf);  // nothing saves it unasked
       }},
      {"ConfigurationWithOverlongLines",
       [](Damaged& d, const Outside&) {
         std::string cnf = std::string(10000, 'S') + "\r\n" + std::string(70000, 'B') + "\r\n";
         for (int line = 3; line <= 6; ++line) cnf += "NAME.TXT\r\n";
         cnf += "C:\\BBS\\" + std::string(10000, ' ') + "\r\n";
         for (int line = 8; line <= 10; ++line) cnf += std::string(5000, 'x') + "\r\n";
         cnf += std::string(100000, '9') + "\r\n";
         d.bbs.WriteFile("CORV/CORVANTI.CNF", cnf);
       },
       [](Damaged& d, const Outside&) {
         Outcome browse = Browse(d);
         EXPECT_EQ(browse.status, -1);
         EXPECT_TRUE(browse.Saw("First file"));  // item 7 still finds the areas
         EXPECT_EQ(Lists(d).status, -1);
         // The names in the list headers are cut to what an item holds.
         const std::string all = d.bbs.ReadFile("CORV/NAME.TXT");
         EXPECT_EQ(all.find(std::string(65, 'S')), std::string::npos);
       }},
      {"ConfigurationWithoutLineEnds",
       [](Damaged& d, const Outside&) {
         std::string cnf;
         for (int i = 0; i < 11; ++i) cnf += PadRight(i == 6 ? "C:\\BBS\\" : "item", 64);
         d.bbs.WriteFile("CORV/CORVANTI.CNF", cnf);
       },
       [](Damaged& d, const Outside&) {
         // One line: item 1 only; no BBS directory, so no area table is found
         // and the first-run set-up offers to make one. Keys run out there.
         const std::string cnf = d.bbs.ReadFile("CORV/CORVANTI.CNF");
         Outcome o = d.FromMenu(1, {});
         EXPECT_EQ(o.status, -1);
         EXPECT_TRUE(o.Saw("\\FILECFG.PRO")) << "the first-run set-up names the missing file";
         EXPECT_TRUE(o.Saw("Create a FILECFG.PRO file or ESC to exit."));
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVANTI.CNF"), cnf);
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS"), d.master);
       }},
      {"AreaTableOfOddLengthAndFieldsWithoutNul",
       [](Damaged& d, const Outside&) {
         std::string areas = d.bbs.ReadFile("BBS/FILECFG.PRO");
         std::string third(266, 'Z');  // no NUL in any text field
         third.replace(80, 80, PadRight("C:\\..\\..\\..\\..\\EVIL.TXT", 79) + std::string(1, '\0'));
         areas += third + TestBbs::AreaBytes({"Half", "C:\\BBS\\H\\FILES.BBS", "C:\\H\\", '1'}, 9)
                              .substr(0, 150);
         d.bbs.WriteFile("BBS/FILECFG.PRO", areas);
         d.index.replace(2 * kIndexLength, kIndexLength, IndexBytes(4, "THREE.ZIP", 3));
         d.WriteDatabase();
       },
       [](Damaged& d, const Outside&) {
         const std::string areas = d.bbs.ReadFile("BBS/FILECFG.PRO");
         const Outcome lists = Lists(d);
         for (const Outcome& o : {Browse(d), Search(d), lists, Sort(d), Reindex(d)})
           EXPECT_EQ(o.status, -1);
         // The lists are written for the areas before the damaged one; the
         // listing path that climbs above the drive's root is that area's
         // error, shown in a list error window (and nothing appears outside
         // the BBS); the run does not end on it as on a directory that
         // cannot be made.
         EXPECT_TRUE(d.bbs.Exists("BBS/A/FILES.BBS"));
         EXPECT_TRUE(d.bbs.Exists("BBS/B/FILES.BBS"));
         EXPECT_TRUE(lists.Saw("Area 3's listing path"));
         EXPECT_TRUE(lists.Saw("No FILES.BBS was written for it."));
         EXPECT_FALSE(lists.Saw("ERROR Attempting To Create The"));
         EXPECT_EQ(d.bbs.ReadFile("BBS/FILECFG.PRO"), areas);
       }},
      {"ListingOfBinaryJunkWithLongLines",
       [](Damaged& d, const Outside&) {
         std::string listing = std::string(10, '\n');
         // Junk without a Ctrl+Z, which would end the text as it does in DOS.
         for (int i = 0; i < 20; ++i) listing += WithoutEnd(Garbage(10000, 30 + i)) + "\r\n";
         listing += std::string(10000, 'L');  // the last line without a line end
         listing += "\r\nNEW.ZIP      A listed file after the junk\r\n";
         listing += "AB\\C.ZIP     a name with a separator\r\nAB/C.ZIP     a slash\r\n";
         listing += "A B.ZIP      a blank\r\n";
         d.bbs.WriteFile("UP/FILES.BBS", listing);
         d.bbs.WriteFile("UP/NEW.ZIP", "new");
       },
       [](Damaged& d, const Outside&) {
         Outcome add = d.Add('F', "C:\\UP", 40);
         EXPECT_EQ(add.status, -1);
         // Whatever the junk made into records, the three records stay as
         // they were, and the listed file after the junk is added.
         EXPECT_EQ(d.bbs.ReadFile("CORV/CORVDATA.BBS").substr(0, 3 * kMasterLength), d.master);
         const std::string index = d.bbs.ReadFile("CORV/CORVDATA.IDX");
         EXPECT_EQ(index.substr(0, 3 * kIndexLength), d.index);
         // The junk makes no file lines; the three listed names do, and the
         // two that are no DOS names (a separator in them) are passed over.
         ASSERT_EQ(index.size(), 4u * kIndexLength);
         EXPECT_EQ(index.substr(3 * kIndexLength + 2, 12), "NEW.ZIP     ");
         const std::string master = d.bbs.ReadFile("CORV/CORVDATA.BBS");
         EXPECT_EQ(master[3 * kMasterLength], '+');
         EXPECT_EQ(master.find("AB\\C.ZIP"), std::string::npos);
         EXPECT_EQ(master.find("AB/C.ZIP"), std::string::npos);
         EXPECT_EQ(d.bbs.ReadFile("UP/NEW.ZIP"), "new");
       }},
      {"ListingEndsAtCtrlZ",
       [](Damaged& d, const Outside&) {
         std::string listing = std::string(10, '\n') + "FIRST.ZIP    before the end mark\r\n\x1a" +
                               "AFTER.ZIP    after the end mark\r\n";
         d.bbs.WriteFile("UP/FILES.BBS", listing);
       },
       [](Damaged& d, const Outside&) {
         EXPECT_EQ(d.Add('F', "C:\\UP", 3).status, -1);
         const std::string index = d.bbs.ReadFile("CORV/CORVDATA.IDX");
         ASSERT_EQ(index.size(), 4u * kIndexLength);
         EXPECT_EQ(index.substr(3 * kIndexLength + 2, 12), "FIRST.ZIP   ");
       }},
      {"DescriptionMemberOfJunk",
       [](Damaged& d, const Outside&) {
         std::string junk =
             std::string(10000, 'W') + "\r\n" + std::string("\0\0\x1b[2J\x07", 7) + "\r\n";
         for (int i = 0; i < 50; ++i) junk += WithoutEnd(Garbage(300, 60 + i)) + "\n";
         d.bbs.WriteFile("UP/JUNK.ZIP", archive_fixture::MakeZip({{"FILE_ID.DIZ", junk}}));
       },
       [](Damaged& d, const Outside&) {
         EXPECT_EQ(d.Add('D', "C:\\UP", 1).status, -1);
         ASSERT_EQ(d.Size("CORV/DESCFILE.BBS"), 4 * kDescriptionLength);
         const std::string record =
             d.bbs.ReadFile("CORV/DESCFILE.BBS").substr(3 * kDescriptionLength);
         // Line 1 is cut to its 45 characters; every later line begins with "+".
         EXPECT_EQ(record.substr(0, 45), std::string(45, 'W'));
         for (int line = 2; line <= 11; ++line) EXPECT_EQ(record[45 * (line - 1)], '+') << line;
       }},
      {"ArchivesTruncatedEncryptedFakeAndBomb",
       [](Damaged& d, const Outside&) {
         std::string good = archive_fixture::MakeZip({{"FILE_ID.DIZ", "A good description\r\n"}});
         d.bbs.WriteFile("UP/CUT.ZIP", good.substr(0, good.size() / 2));
         d.bbs.WriteFile("UP/SECRET.ZIP",
                         EncryptedZip({{"FILE_ID.DIZ", "Hidden description\r\n"}}));
         d.bbs.WriteFile("UP/FAKE.ZIP", Garbage(3000, 40));
         d.bbs.WriteFile("UP/EMPTY.ZIP", "");
         d.bbs.WriteFile("UP/BOMB.ZIP", ZipBomb());
         d.bbs.WriteFile("UP/GOOD.ZIP", good);
         // The other archivers' kinds, damaged alike.
         d.bbs.WriteFile("UP/FAKE.ARJ", Garbage(2000, 41));
         d.bbs.WriteFile("UP/FAKE.LZH", Garbage(2000, 42));
         d.bbs.WriteFile("UP/CUT.ARJ", std::string("\x60\xea\x26\x00", 4) + Garbage(30, 43));
       },
       [](Damaged& d, const Outside&) {
         Outcome add = d.Add('D', "C:\\UP", 9);
         EXPECT_EQ(add.status, -1);
         EXPECT_TRUE(add.Saw("9 file(s) have been added!"));
         EXPECT_EQ(d.Size("CORV/CORVDATA.IDX"), 12 * kIndexLength);
         const std::string descriptions = d.bbs.ReadFile("CORV/DESCFILE.BBS");
         EXPECT_NE(descriptions.find("A good description"), std::string::npos);
         EXPECT_EQ(descriptions.find("Hidden description"), std::string::npos);
         // The bomb gives its first line and no more than 11 lines of 45.
         EXPECT_NE(descriptions.find("Bomb line one"), std::string::npos);
         EXPECT_EQ(d.Size("CORV/DESCFILE.BBS"), 12 * kDescriptionLength);
         EXPECT_FALSE(d.bbs.Exists("CORV/CVTEMP.FIL"));
         for (const char* archive : {"CUT.ZIP", "SECRET.ZIP", "FAKE.ZIP", "EMPTY.ZIP", "BOMB.ZIP",
                                     "FAKE.ARJ", "FAKE.LZH", "CUT.ARJ"}) {
           std::string text = "unset";
           Outcome view = d.View(archive, &text);
           EXPECT_EQ(view.status, -1) << archive;
           EXPECT_NE(text, "unset") << archive;
         }
       }},
      {"HostileMemberNames",
       [](Damaged& d, const Outside& out) {
         Members members = HostileMembers(out);
         members.push_back({"FILE_ID.DIZ", "The plain description\r\n"});
         d.bbs.WriteFile("UP/HOSTILE.ZIP", archive_fixture::MakeZip(members));
         // Only hostile names: no description may come from any of them.
         Members onlyHostile = HostileMembers(out);
         onlyHostile.pop_back();
         onlyHostile.push_back({"../FILE_ID.DIZ", "climbing description\r\n"});
         onlyHostile.push_back({"FILE_ID.DIZ/", "a directory\r\n"});
         d.bbs.WriteFile("UP/NASTY.ZIP", archive_fixture::MakeZip(onlyHostile));
       },
       [](Damaged& d, const Outside&) {
         Outcome add = d.Add('D', "C:\\UP", 2);
         EXPECT_EQ(add.status, -1);
         const std::string descriptions = d.bbs.ReadFile("CORV/DESCFILE.BBS");
         EXPECT_NE(descriptions.find("The plain description"), std::string::npos);
         for (const char* never :
              {"nested description", "climbing description", "a directory", "climbed out"})
           EXPECT_EQ(descriptions.find(never), std::string::npos) << never;
         // The viewer offers only the plain names: GOOD.TXT and FILE_ID.DIZ.
         std::string text;
         Outcome view = d.View("HOSTILE.ZIP", &text);
         EXPECT_EQ(view.status, -1);
         ASSERT_FALSE(view.waits.empty());
         const Page& list = view.waits.front().page;
         EXPECT_NE(RowText(list, 5, 22, 35).find("GOOD.TXT"), std::string::npos)
             << RowText(list, 5, 22, 35);
         for (int row = 5; row <= 19; ++row) {
           const std::string shown = RowText(list, row, 22, 35);
           for (const char* bad : {"EVIL", "/", "\\", "ME.TXT", "touch", "A>", "|", "-o"})
             EXPECT_EQ(shown.find(bad), std::string::npos) << "row " << row << ": " << shown;
         }
         EXPECT_TRUE(view.Saw("The good document"));
         Outcome nasty = d.View("NASTY.ZIP", &text);
         EXPECT_EQ(nasty.status, -1);
         EXPECT_FALSE(nasty.Saw("climbed out"));
       }},
  };
  return cases;
}

class DamagedInputTest : public ::testing::TestWithParam<std::size_t> {};

// Every file below a directory with its contents.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    files[it->path().string()] = it->is_regular_file() ? ss.str() : "<dir>";
  }
  return files;
}

TEST_P(DamagedInputTest, NoCrashNothingOutsideTheBbsAndTheSoundBehaviour) {
  const DamageCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  Outside out;
  const auto outsideBefore = Tree(out.dir);
  {
    Damaged d;
    const std::string beside = fs::path(d.bbs.root()).parent_path().string();
    c.damage(d, out);
    c.runAndCheck(d, out);
    EXPECT_EQ(Tree(out.dir), outsideBefore) << "the sentinel directory beside the BBS changed";
    for (const std::string& dir : {beside, fs::current_path().string(), std::string("/tmp")})
      for (const std::string& name : kEvilNames)
        EXPECT_FALSE(fs::exists(dir + "/" + name)) << dir << "/" << name;
    // The scratch directory is emptied by its users.
    EXPECT_TRUE(fs::is_empty(d.bbs.s().scratchDir)) << "scratch directory left with members";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInputTest, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(Cases()[info.param].name);
                         });

}  // namespace
