// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
// the inputs the tests use: the test BBS's configuration and areas, the
// listings, archives, texts, templates and key scripts of the test tables.
// Usage: fuzz_make_seeds DIRECTORY (the repository's fuzz/corpus).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adding/description_import_lines.h"
#include "store/areas.h"
#include "store/records.h"
#include "support/archive_fixture.h"
#include "support/fuzz_support.h"

// POSIX leaves it to the program to declare this variable. Run hands it to the child process, so
// arj sees the same environment as this tool.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The root folder of all seeds. main sets it before the first seed function runs, and Seed reads
// it for every path.
std::string corpus;

// Creates the target's folder on demand and replaces a seed of the same name, so a second run
// refreshes the corpus; files under other names stay. Binary mode keeps CR, LF, NUL and Ctrl+Z
// bytes as given.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(corpus + "/" + target);
  std::ofstream(corpus + "/" + target + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// The reverse of fuzz::SplitParts: the separator goes between parts and never after the last, so
// three parts hold two separators. An empty part still keeps its place.
std::string Parts(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i)
    out += (i ? std::string(fuzz::kPartSeparator) : "") + parts[i];
  return out;
}

// The ending follows every line, the last one included.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

// ---- CORVANTI.CNF and FILECFG.PRO ------------------------------------------

void ConfigSeeds() {
  TempBbs bbs;
  bbs.WriteConfig(fuzz::StandardConfigItems());
  // Read back from the file that WriteConfig produced, so the seed follows the fixture's format
  // instead of a second copy of it here.
  const std::string standard = bbs.ReadFile("CORV/CORVANTI.CNF");
  Seed("config_file", "standard.cnf", standard);
  Seed("config_file", "lf_only.cnf", Lines(SplitTextLines(standard, 99), "\n"));
  // 24 numbers, each two characters wide, make 48 characters.
  const std::string custom = " 1 2 3 4 5 6 7 0 9 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7";
  // Takes the items by value, so the padding changes only its own copy. An item of up to 64
  // characters becomes a 66-byte line with its CR LF.
  auto padded = [](std::vector<std::string> items) {
    for (std::string& i : items) i = PadRight(i, 64);
    return Lines(items);
  };
  Seed("config_file", "items_and_colours.cnf",
       padded({"Jane", "Board", "  ProBoard  ", "A.TXT", "O.TXT", "F.TXT", "  C:\\BBS",
               "C:\\BBS\\FREQ.DIR", "yes", "no", custom}));
  // The first 47 of the 48 characters lose just the final 7, so the last number is blank once the
  // line is padded to 64 again.
  Seed("config_file", "short_colour_line.cnf",
       padded({"", "", "", "", "", "", "C:\\BBS\\", "", "", "", custom.substr(0, 47)}));
  Seed("config_file", "three_lines.cnf", padded({"Sysop", "Board", "ProBoard"}));
  // A climbing path, the program's own data file and a device name stand where list names belong.
  // The colour line is a number of 26 digits, more than a 64-bit integer holds.
  Seed("config_file", "hostile_names.cnf",
       padded({"Sysop", "Board", "ProBoard", "..\\..\\ALL.TXT", "C:\\CORV\\CORVDATA.BBS", "CON",
               "C:\\BBS", "C:\\BBS\\MISSING.DIR", "", "", "99999999999999999999999999"}));
}

void AreaSeeds() {
  std::string three;
  int seed = 1;
  // The records are joined without a separator, so the cuts below at kAreaLength rely on each one
  // filling exactly that length.
  for (const TempBbs::Area& a : fuzz::StandardAreas()) three += TempBbs::AreaBytes(a, seed++);
  Seed("area_table", "three_areas.pro", three);
  Seed("area_table", "one_area.pro", three.substr(0, kAreaLength));
  // The area editor: edit area 1's fields, append an area, step round.
  const std::string down("\0P", 2), up("\0H", 2);
  // The explicit length 2 above keeps the NUL that starts an extended key; a plain literal would
  // end there. The Esc bytes and the "a" are separate literals because a hexadecimal escape takes
  // in every hex digit after it, and "a" is one.
  Seed("area_table", "editor_keys.pro",
       Parts({three, "\r" + down + "\rNew text\r" + down + "\r\x1b\x1b" + "a\rAdded\r\x1b" + up +
                         up + "\x1b"}));
  // One whole record, then 200 bytes of the second.
  Seed("area_table", "cut_record.pro", three.substr(0, kAreaLength + 200));
  Seed("area_table", "no_terminators.pro", std::string(kAreaLength, 'A'));
  Seed("area_table", "hostile_paths.pro",
       TempBbs::AreaBytes({"Up", "C:\\CORV\\CORVDATA.IDX", "C:\\..\\..\\", '1'}, 4) +
           TempBbs::AreaBytes({"", "FILES.BBS", "", '\xff'}, 5));
}

// ---- The data files -----------------------------------------------------------

struct Record {
  // One entry feeds all three data files: area and masterRecord go into the index, the description
  // into its own file, the rest into the master, and the name into both master and index.
  std::int16_t area;
  std::string path, name;
  char availability;
  std::int32_t size, masterRecord;
  std::string description;
};

// Entry i becomes record i of the master, description and index parts, in that order. A fourth
// part with keys is added only when there are some.
std::string DatabaseSeed(const std::vector<Record>& records, const std::string& editorKeys = "") {
  std::string master, description, index;
  for (const Record& r : records) {
    MasterRecord m;
    m.availability = r.availability;
    m.path = PadRight(r.path, 64);
    m.name = PadRight(r.name, 12);
    m.size = r.size;
    DescriptionRecord d;
    d.text = PadRight(r.description, kDescriptionTextLength);
    const IndexRecord x{r.area, PadRight(r.name, 12), r.masterRecord};
    // One buffer serves all three encoders in turn, so kDescriptionLength must not be smaller than
    // kMasterLength or kIndexLength. Each append copies out its record before the next encoder
    // overwrites it.
    std::uint8_t bytes[kDescriptionLength];
    EncodeMaster(m, bytes);
    master.append(reinterpret_cast<char*>(bytes), kMasterLength);
    EncodeDescription(d, bytes);
    description.append(reinterpret_cast<char*>(bytes), kDescriptionLength);
    EncodeIndex(x, bytes);
    index.append(reinterpret_cast<char*>(bytes), kIndexLength);
  }
  if (editorKeys.empty()) return Parts({master, description, index});
  return Parts({master, description, index, editorKeys});
}

void DataSeeds() {
  // The masterRecord values 1, 2 and 3 match the positions, so each index entry points at its own
  // master record.
  const std::vector<Record> sound = {
      {1, "C:\\FILES\\GAMES\\", "ONE.ZIP", '+', 1500, 1, "First file"},
      {2, "C:\\FILES\\UTILS\\", "TWO.ZIP", '-', 20000, 2, "Second file"},
      {3, "C:\\CD\\", "THREE.ARJ", '@', 1, 3, "Third file" + std::string(45, ' ') + "+line 2"}};
  Seed("data_files", "three_records", DatabaseSeed(sound));
  // The editor's form with its fields, the search, a deletion.
  const std::string down("\0P", 2), tab("\t"), esc("\x1b");
  Seed("data_files", "editor_keys",
       DatabaseSeed(sound, down + "e" + tab + tab + tab + esc + esc + "snTWO\r" + "dy" + "q"));
  std::vector<Record> damaged = sound;
  damaged.push_back({1, "C:\\FILES\\GAMES\\", DeletedName(), '+', 0, 4, ""});
  // The finished files hold six records, so master record 99 lies past the end.
  damaged.push_back({40, "None", "FAR.ZIP", 'x', -5, 99, "Index past the end"});
  // Limits and signs: the largest 32-bit size, a negative area and a negative master record, with
  // a NUL as availability.
  damaged.push_back({-3, "", "", '\0', 2147483647, -7, ""});
  Seed("data_files", "damaged_records", DatabaseSeed(damaged));
  std::string cut = DatabaseSeed(sound);
  // Splits into one master record plus 100 bytes, an empty description part, and an index of a
  // single byte.
  Seed("data_files", "cut_files",
       cut.substr(0, kMasterLength + 100) + std::string(fuzz::kPartSeparator) +
           std::string(fuzz::kPartSeparator) + "\x01");
}

// ---- FILES.BBS ------------------------------------------------------------------

std::string FileLine(const std::string& name, const std::string& desc) {
  // For a name of up to 12 and a text of up to 45 characters the line is 12 + 1 + 45 + 2 = 60
  // bytes, and the text starts in column 14.
  return PadRight(name, 12) + " " + PadRight(desc, 45) + "\r\n";
}

void ListingSeeds() {
  std::string header;
  for (int i = 1; i <= 10; ++i) header += ";\xB3 header line " + std::to_string(i) + "\r\n";
  // GAME.ZIP and FULL.ZIP share their first four characters with GAME1.ZIP and FULL.ARJ, which the
  // files_bbs target puts in its index, so the duplicate check has something to compare.
  std::string writer = header + FileLine("GAME.ZIP", "A game") +
                       PadRight("+with a second line", 45) + "\r\n" +
                       FileLine("OFF.ARJ", "Off-line file") + FileLine("FULL.ZIP", "Line 1");
  for (int k = 2; k <= 11; ++k) writer += PadRight("+Line " + std::to_string(k), 45) + "\r\n";
  Seed("files_bbs", "writer.bbs", writer);
  // The review: accept, delete, move, skip; the duplicate check: replace, continue.
  Seed("files_bbs", "review_keys.bbs",
       Parts({writer + FileLine("GAME1X.ZIP", "A newer GAME1") + FileLine("FULL.ZIP", "Newer FULL"),
              "\rd\x1bm\x1b\x1b\rr\rc\r"}));
  std::string rules = "; header\r\n\r\nEARLY.ZIP    early desc\r\nextra4\r\nextra5\r\n";
  for (int i = 6; i <= 10; ++i) rules += ";\r\n";
  rules += "GAME.ZIP     Game one\r\nKNOWN.ZIP    known\r\n+known cont\r\n";
  rules += "NEW.ZIP      New one\r\nREADME continues here\r\n   indented\r\n";
  rules += "A.ZIP Text starting early\r\nMANY.ZIP     many\r\n";
  for (int c = 1; c <= 12; ++c) rules += "+c" + std::to_string(c) + "\r\n";
  rules += "test.zip     lower case\r\n*.ZIP        wildcard\r\nC:\\X\\Y.ZIP   with a path\r\n";
  // The length 3 keeps the NUL in the middle. The whole line is 13 + 3 + 300 = 316 characters
  // before its CR LF.
  rules += "BIN.ZIP      " + std::string("\x01\x00\xff", 3) + std::string(300, 'z') + "\r\n";
  Seed("files_bbs", "line_rules.bbs", rules);
  // The lines end in LF alone. README.TXT stands after the Ctrl+Z that ends a DOS text; the
  // files_bbs target creates that file, so a reader going on past the mark would meet an existing
  // one.
  Seed("files_bbs", "lf_and_ctrl_z.bbs",
       "GAME1.ZIP    An older name\nFULL.ARJ     Same start\n+more\n\x1aREADME.TXT   after the "
       "end\n");
  Seed("files_bbs", "device_names.bbs",
       FileLine("CON.ZIP", "device") + FileLine("NUL.TXT", "device") +
           FileLine("-X.ZIP", "option") + FileLine("..\\A.ZIP", "climbs"));
}

// ---- Archives -------------------------------------------------------------------

using Members = std::vector<std::pair<std::string, std::string>>;

// FILE_ID.DIZ must stay first, because ArjSeeds takes element 0 as the description text. ArjSeeds
// also names the three members again in its arj command, so a change here is needed there too.
const Members kUpload = {{"FILE_ID.DIZ", "A fine upload\r\nLine two\r\n\tTabbed line\r\n"},
                         {"README.TXT", "Read me first\r\n" + std::string(100, 'W') + "\r\n"},
                         {"PROGRAM.EXE", "MZ"}};

// The archive target's first byte: even for ZIP, odd for LZH.
const std::string kZip(1, '\0'), kLzh(1, '\1');

void ArchiveSeeds() {
  // Without a FILE_ID.DIZ the description can only come from DESC.SDI.
  const Members sdiOnly = {{"DESC.SDI", "Only a DESC.SDI\r\n"}, {"GUIDE.DOC", "A guide\r\n"}};
  const Members hostile = {{"../EVIL.TXT", "climbs\r\n"},
                           {"C:\\X.DOC", "drive\r\n"},
                           {"CON.TXT", "device\r\n"},
                           {"SUB/FILE_ID.DIZ", "in a folder\r\n"}};
  Seed("archive", "upload.zip", kZip + archive_fixture::MakeZip(kUpload));
  Seed("archive", "upload.lzh", kLzh + archive_fixture::MakeLzh(kUpload));
  Seed("archive", "sdi_only.zip", kZip + archive_fixture::MakeZip(sdiOnly));
  Seed("archive", "sdi_only.lzh", kLzh + archive_fixture::MakeLzh(sdiOnly));
  Seed("archive", "hostile_names.zip", kZip + archive_fixture::MakeZip(hostile));
  Seed("archive", "encrypted.zip", kZip + archive_fixture::MakeZip(kUpload, "secret"));
}

// Runs a program with an argument vector in a directory; its output, "" on failure.
std::string Run(const std::vector<std::string>& args, const std::string& dir) {
  // out[0] is the end this process reads, out[1] the end the child writes.
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes into the pipe; the child's error messages still reach the terminal.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Changes the directory in the child alone, so this process keeps its own.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the spawn. The cast is needed because
  // the call takes char* without changing the text.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the loop below: while it is open, read
  // would never report the end. If the spawn failed, no writer is left and the loop ends at once.
  close(out[1]);
  std::string text;
  char buf[4096];
  // Reads to the end before waiting. A child with more output than the pipe holds would otherwise
  // block on its write while waitpid waits for it.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(out[0]);
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  // Partial output of a failed program is dropped. A program that succeeds without printing also
  // gives "", so callers can test for success only with commands that print.
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

// The real arj's listing of an archive of the upload's members, and the text
// of its FILE_ID.DIZ; nothing when arj is not installed.
void ArjSeeds() {
  TempBbs bbs;
  for (const auto& [name, bytes] : kUpload) bbs.WriteFile(name, bytes);
  if (Run({"arj", "a", "-y", "UPLOAD.ARJ", "FILE_ID.DIZ", "README.TXT", "PROGRAM.EXE"}, bbs.root())
          .empty()) {
    std::fprintf(stderr, "arj is not installed: no arj_listing seeds\n");
    return;
  }
  const std::string listing = Run({"arj", "v", "-y", "UPLOAD.ARJ"}, bbs.root());
  Seed("arj_listing", "upload.txt", Parts({listing, kUpload[0].second}));
  std::string renamed = listing;
  // The loop ends because the replacement no longer contains README.TXT. It is 11 characters for
  // 10, so the rest of that text moves one column right.
  for (std::size_t at; (at = renamed.find("README.TXT")) != std::string::npos;)
    renamed.replace(at, 10, "../READ.TXT");
  Seed("arj_listing", "climbing_member.txt", Parts({renamed, "climbs\r\n"}));
}

// ---- Texts, templates and keys --------------------------------------------------

void TextSeeds() {
  // With tab stops every eight columns, 78 characters and two tabs put the X at offset 88, past an
  // 80-column screen. "after" is a separate literal because its "a" would otherwise join the
  // hexadecimal escape.
  const std::string cleaning = std::string("\fForm feed at the start\r\n") +
                               "Bell\a and\v tab\tstop\n" + "Lone CR\rnext\r\n" +
                               std::string(100, 'W') + "\r\n" + std::string(78, 'T') + "\t\tX\r\n" +
                               "last without end\x1A" + "after";
  const std::string down = std::string("\0P", 2), end = std::string("\0O", 2);
  Seed("document_text", "cleaning.txt", Parts({cleaning, down + "\t" + down + "\t" + end + "\t"}));
  std::string numbered;
  for (int i = 1; i <= 900; ++i) numbered += "Line " + std::to_string(i) + "\r\n";
  std::string pageDown = std::string("\0Q", 2) + "\t" + std::string("\0Q", 2) + "\t";
  Seed("document_text", "900_lines.txt", Parts({numbered, pageDown + end + "\t" + "\x1b"}));
  std::string wide;
  // 30 lines of 79 characters offer 2370 characters to mark.
  for (int i = 0; i < 30; ++i) wide += std::string(79, 'M') + "\r\n";
  std::string marks;
  // One Tab and one Down for each of the 30 lines.
  for (int i = 0; i < 30; ++i) marks += "\t" + down;
  Seed("document_text", "too_much_to_mark.txt", Parts({wide, marks}));
  // The length 8 covers four extended keys, each a NUL and its scan code.
  Seed("document_text", "description_keys.txt",
       Parts({"A fine upload\r\n+Line two\r\n",
              std::string("\0R", 2) + "typed\r" + std::string("\0S\0S\0u\0w", 8) + "\b\x05x"}));
}

void TemplateSeeds() {
  // Each value is one line, and a leading # makes it a number. The cases include 12345 for four
  // digit places, -100 for three, ten characters for a field of eight, both ends of the 64-bit
  // range and a lone backslash.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"####", "#12345"},
      {"###", "#-100"},
      {"\\      \\", "0123456789"},
      {"\xB3 ##.\\          \\ ##.\\          \\ \xB3", "#5\nX.DOC"},
      {"    !     \\          \\  ########## \\      \\ \\   \\",
       "+x\nNAME.ZIP\n#1234\n03/05/94\n09:07"},
      {"###.## \\", "#9223372036854775807\n#-9223372036854775808"},
      {"\\", "text"}};
  // Names come from the position, case1 to case7, so a new case belongs at the end; one put in the
  // middle would shift the names after it.
  int n = 1;
  for (const auto& [templ, values] : cases)
    Seed("template_format", "case" + std::to_string(n++), Parts({templ, values}));
}

void KeySeeds() {
  // Up and Down come in both forms a terminal may send, ESC [ and ESC O.
  Seed("terminal_keys", "arrows", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOB");
  Seed("terminal_keys", "editing", "\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x7f\r\t\x1b[Z");
  Seed("terminal_keys", "functions", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[21~");
  // The 5 after the semicolon is xterm's mark for Ctrl held down.
  Seed("terminal_keys", "ctrl_keys", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H\x13\x16\n");
  // Split because d and D are hex digits and would extend the escape before them.
  Seed("terminal_keys", "alt_d_and_esc",
       "\x1b"
       "d\x1b"
       "D\x1b\x1bx");
  // Whole characters of two, three and four bytes, a lead byte followed by "(" instead of its
  // second byte, and a character cut short at the end. The "(" must still arrive as its own key.
  Seed("terminal_keys", "utf8", "\xc3\xa9\xe2\x95\xa1\xe2\x98\xba\xc3(\xf0\x9f\x98\x80\xe2\x82");

  const std::string ctrlEnd("\0u", 2), left("\0K", 2), home("\0G", 2), ins("\0R", 2);
  const std::string del("\0S", 2), ctrlLeft("\0s", 2), ctrlRight("\0t", 2), ctrlHome("\0w", 2);
  // The three bytes set width, class and column as line_editor.cpp computes them: 0x3f is 63, so
  // the width is 64; 0 picks "ALL"; the column is 1 + 6 % 17 = 7.
  Seed("line_editor", "path",
       Parts({std::string("\x3f\x00\x06", 3) + "C:\\BBS\\",
              ctrlEnd + "c:\\files" + left + left + "\b" + ins + "xy"}));
  Seed("line_editor", "number",
       Parts({std::string("\x0a\x01\x10", 3) + "12345", home + del + "9z" + ctrlRight + "\r"}));
  Seed("line_editor", "words",
       Parts({std::string("\x2c\x00\x00", 3) + "one two  three",
              ctrlRight + ctrlRight + ctrlLeft + ctrlHome + "\x1b"}));
  // Width 2, the class "#'sQq" and column 53, with more typed than the field holds.
  Seed("line_editor", "slot", Parts({std::string("\x01\x02\x34", 3) + " ", "q1" + ins + "23\n"}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
    return 2;
  }
  corpus = fs::absolute(argv[1]).string();  // a TempBbs changes the working directory
  ConfigSeeds();
  AreaSeeds();
  DataSeeds();
  ListingSeeds();
  ArchiveSeeds();
  ArjSeeds();
  TextSeeds();
  TemplateSeeds();
  KeySeeds();
  return 0;
}
