/*
 * Writes a whole BBS tree below a host directory and returns which incoming file belongs to which
 * area. Configuration and areas come first; then one loop builds the master, description and index
 * records and the listings together, so that record n means the same file in each. Uploads and
 * incoming files follow. All random choices come from one generator in sequence, so adding or
 * moving a draw changes what comes after it. One set of used names keeps the uploads apart from
 * the database.
 */
#include "support/synthetic_bbs.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unordered_set>

#include "store/config_file.h"
#include "store/records.h"

namespace {

// Repeats are weights: ZIP comes up three times in eight.
const char* kExtensions[] = {"ZIP", "ZIP", "ZIP", "ARJ", "LZH", "TXT", "EXE", "DOC"};
const char* kWords[] = {"utility", "game",  "shareware", "for",    "DOS",     "with", "source",
                        "fast",    "small", "viewer",    "editor", "player",  "BBS",  "door",
                        "archive", "tool",  "the",       "new",    "version", "and",  "manual"};

// A base of 3 to 8 characters, a dot and three letters: at most 12 characters, which fits a DOS
// name and the name column of the listings.
std::string RandomName(std::mt19937& rng) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
  int length = 3 + static_cast<int>(rng() % 6);
  std::string base;
  // The first character is drawn from the 26 letters; the - 1 leaves out the string's closing
  // zero.
  for (int i = 0; i < length; ++i) base += kChars[rng() % (i == 0 ? 26 : sizeof kChars - 1)];
  return base + "." + kExtensions[rng() % (sizeof kExtensions / sizeof *kExtensions)];
}

// Stops at the first word that does not fit, without trying a shorter one, so the text is seldom
// exactly `width` long. At width 44, 38 characters take "game" (43) but not "utility" (46).
std::string RandomText(std::mt19937& rng, std::size_t width) {
  std::string text;
  while (text.size() < width) {
    std::string w = kWords[rng() % (sizeof kWords / sizeof *kWords)];
    if (text.size() + w.size() + 1 > width) break;
    text += (text.empty() ? "" : " ") + w;
  }
  return text;
}

std::string AreaRecordBytes(int a, bool cdRom) {
  std::string r(266, '\0');
  auto field = [&](int offset, const std::string& text) {
    // The text, a zero and blanks make exactly 80 bytes: a 14-character path gets 65 blanks. The
    // text must not exceed 79 characters, or the count of blanks wraps around and the record loses
    // its layout.
    std::string f = text + std::string(1, '\0') + std::string(79 - text.size(), ' ');
    r.replace(offset, 80, f);
  };
  char dir[32];
  std::snprintf(dir, sizeof dir, "C:\\FILES\\A%03d\\", a);
  field(0, "Area number " + std::to_string(a) + (cdRom ? " (CD-ROM)" : ""));
  field(80, std::string(dir) + "FILES.BBS");
  field(160, dir);
  // The flag is the character '1' or '0', not a number. The other bytes from 240 on stay zero.
  r[246] = cdRom ? '1' : '0';
  return r;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteZip(const std::string& path, const std::string& diz, const std::string& other) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, path.c_str());
  auto add = [&](const char* name, const std::string& data) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  };
  add("FILE_ID.DIZ", diz);
  add("PROGRAM.EXE", other);
  // Closing writes the ZIP's central directory, so the file is complete only from here on.
  archive_write_close(a);
  archive_write_free(a);
}

}  // namespace

// With files to make, options.areas must be at least 1, because the area of each is drawn modulo
// that number.
SyntheticBbs MakeSyntheticBbs(const std::string& root, const SyntheticOptions& o) {
  namespace fs = std::filesystem;
  SyntheticBbs bbs;
  bbs.root = root;
  std::mt19937 rng(o.seed);
  const std::string home = root + "/" + bbs.startDir;
  // WriteBytes does not create directories, so each one must exist before its first file.
  fs::create_directories(home);
  fs::create_directories(root + "/BBS");
  fs::create_directories(root + "/NEW");
  fs::create_directories(root + "/INCOMING");

  // Configuration.
  Config c;
  SetDefaultColors(c);
  std::string cnf;
  const std::string items[10] = {"Sam Sysop",
                                 "Big Board",
                                 "ProBoard",
                                 "ALLFILES.TXT",
                                 "ONLINE.TXT",
                                 "OFFLINE.TXT",
                                 "C:\\BBS\\",
                                 "C:\\BBS\\FREQ.TXT",
                                 "File requests welcome.",
                                 "No file requests here."};
  // The items have no keys: their order alone tells them apart, and the colour line must follow as
  // the eleventh.
  for (const std::string& item : items) cnf += PadRight(item, 64) + "\r\n";
  cnf += PadRight(MakeColorLine(c), 64) + "\r\n";
  WriteBytes(home + "/CORVANTI.CNF", cnf);

  // Areas: the last one is on CD-ROM.
  std::string areaFile;
  std::string freq;
  for (int a = 1; a <= o.areas; ++a) {
    areaFile += AreaRecordBytes(a, a == o.areas);
    char dir[32];
    std::snprintf(dir, sizeof dir, "A%03d", a);
    fs::create_directories(root + "/FILES/" + dir);
    // Every third area is listed: 200 areas give 66 directories, A003 to A198.
    if (a % 3 == 0) freq += "C:\\FILES\\" + std::string(dir) + "\\\r\n";
  }
  WriteBytes(root + "/BBS/FILECFG.PRO", areaFile);
  WriteBytes(root + "/BBS/FREQ.TXT", freq);

  // The database, with the FILES.BBS text of each area gathered alongside.
  std::unordered_set<std::string> used;
  // One slot more than there are areas lets the 1-based area number be the index; slot 0 stays
  // empty.
  std::vector<std::string> listings(o.areas + 1);
  std::string master, descriptions;
  std::vector<IndexRecord> index;
  master.reserve(static_cast<std::size_t>(o.files) * kMasterLength);
  descriptions.reserve(static_cast<std::size_t>(o.files) * kDescriptionLength);
  std::vector<std::pair<std::string, int>> onLine;  // name, area
  for (int n = 1; n <= o.files; ++n) {
    std::string name;
    // The name is taken even if the record turns out deleted below, so no upload gets it either.
    do name = RandomName(rng);
    while (!used.insert(name).second);
    int area = 1 + static_cast<int>(rng() % o.areas);
    char dir[32];
    std::snprintf(dir, sizeof dir, "C:\\FILES\\A%03d\\", area);
    MasterRecord m;
    // The last area is all '@' and uses no draw here; elsewhere about one file in ten is '-'.
    m.availability = area == o.areas ? '@' : (rng() % 10 == 0 ? '-' : '+');
    m.path = dir;
    bool deleted = static_cast<int>(rng() % 100) < o.deletedPercent;
    // A deleted record loses its name but keeps its path, size and description, and its place in
    // the index.
    m.name = deleted ? DeletedName() : name;
    m.size = static_cast<std::int32_t>(100 + rng() % 3000000);
    std::uint8_t mb[kMasterLength];
    EncodeMaster(m, mb);
    master.append(reinterpret_cast<char*>(mb), kMasterLength);

    DescriptionRecord d;
    d.text = std::string(kDescriptionTextLength, ' ');
    int lines = 1 + static_cast<int>(rng() % 11);
    // Lines after the first start with '+', which makes them up to 45 characters long.
    for (int k = 1; k <= lines; ++k) d.SetLine(k, (k > 1 ? "+" : "") + RandomText(rng, 44));
    std::uint8_t db[kDescriptionLength];
    EncodeDescription(d, db);
    descriptions.append(reinterpret_cast<char*>(db), kDescriptionLength);

    // n counts from 1 and is the link to the other files: master record n starts at byte (n - 1) *
    // kMasterLength.
    index.push_back({static_cast<std::int16_t>(area), m.name, n});
    if (!deleted) {
      listings[area] += PadRight(name, 12) + " " + TrimRight(d.Line(1)) + "\r\n";
      for (int k = 2; k <= lines; ++k)
        listings[area] += std::string(31, ' ') + TrimRight(d.Line(k)) + "\r\n";
      if (m.availability == '+') onLine.emplace_back(name, area);
    }
  }
  // The order can change freely, since each entry carries its own record number.
  std::shuffle(index.begin(), index.end(), rng);
  std::string indexBytes;
  for (const IndexRecord& r : index) {
    std::uint8_t b[kIndexLength];
    EncodeIndex(r, b);
    indexBytes.append(reinterpret_cast<char*>(b), kIndexLength);
  }
  WriteBytes(home + "/CORVDATA.BBS", master);
  WriteBytes(home + "/DESCFILE.BBS", descriptions);
  WriteBytes(home + "/CORVDATA.IDX", indexBytes);
  // An area without files still gets a FILES.BBS, an empty one.
  for (int a = 1; a <= o.areas; ++a) {
    char path[64];
    std::snprintf(path, sizeof path, "/FILES/A%03d/FILES.BBS", a);
    WriteBytes(root + path, listings[a]);
  }

  // New uploads: names the database does not know.
  for (int i = 0; i < o.newFiles; ++i) {
    std::string name;
    do {
      name = RandomName(rng);
      // The extension changes before the name is checked, so the set holds the name that is really
      // written.
      if (i < o.newZips) name = name.substr(0, name.find('.')) + ".ZIP";
    } while (!used.insert(name).second);
    if (i < o.newZips) {
      WriteZip(root + "/NEW/" + name, RandomText(rng, 44) + "\r\n" + RandomText(rng, 44) + "\r\n",
               std::string(2000, 'x'));
    } else {
      // The content is just the name, even where the random extension is ZIP or another archive
      // type.
      WriteBytes(root + "/NEW/" + name, name);
    }
  }

  // Known on-line files waiting to be copied into their areas.
  std::shuffle(onLine.begin(), onLine.end(), rng);
  // The shuffle makes this a random choice among the '+' files; if there are fewer than asked for,
  // all of them are used.
  for (int i = 0; i < o.knownIncoming && i < static_cast<int>(onLine.size()); ++i) {
    // The 20000 bytes are unrelated to the size in the master record. The fill letter repeats
    // after 26 files, so file 27 is 'b' again like file 1.
    WriteBytes(root + "/INCOMING/" + onLine[i].first,
               std::string(20000, static_cast<char>('a' + i % 26)));
    bbs.incoming.push_back({onLine[i].first, onLine[i].second});
  }
  return bbs;
}
