/*
 * Writes the catalogue lists and the FILES.BBS listing of each area from the area records and the
 * file entries in ListsSource. ComputeAreaTotals has to run first, since the area frames and the
 * closing totals box print the figures it leaves in the source. Text is appended to the buffer of
 * a ListFile, flushed between entries, and takes the place of the old list only on Commit.
 * Problems with a single list go through Fail to both the face and the outcome, whereas a failed
 * area read is returned as a FileError and ends the job.
 */
#include "jobs/lists.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "fsys/fsys.h"
#include "jobs/list_text.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "platform/text.h"
#include "store/datafile.h"
#include "store/records.h"

namespace {

// How often the totals report their figures during one area.
constexpr int kProgressEvery = 4096;

// Only '+' counts as on line; any other availability, '@' included, goes to the off-line figures,
// although IsListedBy puts '@' entries in both partial lists.
void AddFile(AreaTotals& totals, const ListedFile& file) {
  if (file.availability == '+') {
    ++totals.onLineFiles;
    totals.onLineKbytes = AddKbytes(totals.onLineKbytes, file.size);
  } else {
    ++totals.offLineFiles;
    totals.offLineKbytes = AddKbytes(totals.offLineKbytes, file.size);
  }
}

// Adds Kbytes that are already rounded, so the grand total equals the sum of the area figures
// printed in the lists.
void AddTo(AreaTotals& sum, const AreaTotals& area) {
  sum.onLineFiles += area.onLineFiles;
  sum.onLineKbytes += area.onLineKbytes;
  sum.offLineFiles += area.offLineFiles;
  sum.offLineKbytes += area.offLineKbytes;
}

// The lines of a text file as read: ended by CR LF or LF, the last one
// possibly without a line end.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line end adds no empty line: "A\r\nB\r\n" gives "A" and "B", because start then equals
  // the size and the loop stops.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::size_t length = end - start;
    // The length test keeps an empty first line from reading the byte before the text. One CR at
    // most is dropped.
    if (length > 0 && bytes[end - 1] == '\r') --length;
    lines.push_back(bytes.substr(start, length));
    start = next;
  }
  return lines;
}

// Hands an error to the face as it is met and keeps it in the outcome.
void Fail(ListsOutcome& outcome, ListsFace& face, ListError error) {
  // The face must see the error first, as the next line moves its texts away.
  face.ErrorMet(error);
  outcome.errors.push_back(std::move(error));
}

// One list file being written: opened beside the old one, committed over it.
// The errors it meets go to the outcome and the face.
class ListFile {
 public:
  ListFile(const ListsInput& in, ListsOutcome& outcome, ListsFace& face, std::string dosPath)
      : in_(in), outcome_(outcome), face_(face), dosPath_(std::move(dosPath)) {}

  bool Open() {
    const std::string host = HostPathOf(in_.dos, dosPath_);
    // A DOS path that resolves to no host path is reported like a missing file, without trying to
    // open anything.
    return Report(host.empty() ? ENOENT : file_.Open(host));
  }
  // Callers keep this reference while they call FlushIfFull, so it must go on naming the same
  // string for the life of the file.
  std::string& out() { return file_.buffer(); }
  void FlushIfFull() { file_.FlushIfFull(); }
  void Commit() {
    // A failed commit has been reported by now and is left out of listsWritten and written, which
    // therefore name only lists that were replaced.
    if (!Report(file_.Commit())) return;
    ++outcome_.listsWritten;
    outcome_.written.push_back(dosPath_);
  }

 private:
  bool Report(int err) {
    if (err == 0) return true;
    Fail(outcome_, face_,
         {"Can't write " + dosPath_ + ":",
          std::string(std::strerror(err)) + ". The old file is kept."});
    return false;
  }

 private:
  const ListsInput& in_;
  ListsOutcome& outcome_;
  ListsFace& face_;
  std::string dosPath_;
  ReplacementFile file_;
};

// --- catalogue lists ---

struct KindTexts {
  std::string_view title;
  int configItem;
  std::string_view description;  // for error messages
};

const KindTexts& TextsOf(ListKind kind) {
  static const std::array<KindTexts, 3> kTexts = {{
      {"Corvantile * All Files List", 4, "all-files list"},
      {"Corvantile * On-Line Files List", 5, "on-line list"},
      {"Corvantile * Off-Line Files List", 6, "off-line list"},
  }};
  // The rows are picked by the enum's numeric value, so their order has to follow the order of
  // ListKind.
  return kTexts[static_cast<int>(kind)];
}

bool IsListedBy(ListKind kind, char availability) {
  switch (kind) {
    case ListKind::onLine:
      return availability == '+' || availability == '@';
    case ListKind::offLine:
      return availability == '-' || availability == '@';
    default:
      return true;
  }
}

bool IsFileRequestable(const ListsSource& source, const std::string& filesPath) {
  // LoadFreqDirectories ends each key with a backslash, so an area's path needs one too in order
  // to match.
  return source.freqLookup.count(TrimRight(filesPath)) > 0;
}

void AppendListHeader(const ListsInput& in, std::string& out, std::string_view title) {
  // Centres the title in 79 columns: 31 characters leave 48 and indent by 24, and 32 leave 47,
  // where 23.5 rounds to the even 24. A title must not be longer than the line, since a negative
  // indent would become a huge size_t.
  std::int64_t indent = RoundHalfEven(79 - static_cast<std::int64_t>(title.size()), 2);
  AppendLine(out, std::string(static_cast<std::size_t>(indent), ' ') + std::string(title));
  AppendNameBox(in.cfg, out, "");
}

void AppendAreaHeader(const ListsInput& in, const ListsSource& source, std::string& out, int area,
                      const AreaRecord& record, const CurrentArea& current) {
  AppendAreaFrame(in.dos, out, "", current.description, source.areaTotals[area]);
  bool requestable = IsFileRequestable(source, record.Text(AreaField::filesPath));
  const std::string& note = in.cfg.item[requestable ? 9 : 10];
  AppendLine(out, std::string(8, ' ') + PadRight(note, 64));
  AppendLine(out, std::string(79, ' '));
}

// The entry's first line is the template
// "\\      \\ \\          \\ ####### \\ (43 blanks) \\" filled field by field.
void AppendFileEntry(std::string& out, const ListedFile& file) {
  // The columns before the description take 8 + 1 + 12 + 1 + 7 + 1 = 30 characters, which is why
  // continuation lines start with 30 blanks; a change to one width must be carried over to the
  // other.
  AppendTextField(out, AvailabilityText(file.availability), 8);
  out += ' ';
  AppendTextField(out, file.name, 12);
  out += ' ';
  AppendNumberField(out, file.size, 7);
  out += ' ';
  AppendTextField(out, DescriptionLine(file.description, 1), kDescriptionLineWidth);
  out += "\r\n";
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    if (!HasLine(file, k)) continue;
    // The leading marker is not printed in this list. The text moves one column left and the fill
    // below grows by one, so the line keeps its full width.
    if (line[0] == '+' || line[0] == '!' || line[0] == ';') line.remove_prefix(1);
    // The continuation template: 30 blanks, then the text in 45 columns.
    out.append(30, ' ');
    out.append(line);
    out.append(kDescriptionLineWidth - line.size(), ' ');
    out += "\r\n";
  }
}

void AppendTotalsBox(std::string& out, const AreaTotals& grand) {
  AppendLine(out, "                ┌─────────────────────────────────────────────┐"_cp);
  AppendLine(
      out, FormatWithTemplate("                ░ TOT On  Line Files:#####  Kbytes:########## ░"_cp,
                              {std::int64_t{grand.onLineFiles}, grand.onLineKbytes}));
  AppendLine(
      out, FormatWithTemplate("                ░ TOT Off Line Files:#####  Kbytes:########## ░"_cp,
                              {std::int64_t{grand.offLineFiles}, grand.offLineKbytes}));
  AppendLine(out, "                └──▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄──┘"_cp);
}

// The list's name from its configuration item; "" with an error when the
// name is unset or names anything but a file in the home directory.
std::string ListFileName(const ListsInput& in, const KindTexts& texts, ListsOutcome& outcome,
                         ListsFace& face) {
  std::string name = TrimRight(in.cfg.item[texts.configItem]);
  if (name.empty()) {
    Fail(outcome, face,
         {"No file name is set for the " + std::string(texts.description) + ".",
          "The list was not written."});
    return "";
  }
  // The name is appended to homePath, so a separator, a drive colon or a dot directory would lead
  // away from a file in that directory.
  if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") {
    Fail(outcome, face,
         {"The " + std::string(texts.description) + " name " + name,
          "is not a plain file name. The list was not written."});
    return "";
  }
  return name;
}

// Writes the complete text of the list (CP437, CR LF) into the file.
FileError AppendCatalogueList(const ListsInput& in, const ListsSource& source, ListKind kind,
                              const ListsPolicy& policy, ListFile& file) {
  std::string& out = file.out();
  for (int a = 1; a <= in.db.areaCount; ++a) {
    AreaRecord record;
    if (FileError error = ReadArea(in.db, a, record)) return error;
    const CurrentArea current = DecodeCurrentArea(record);
    // The title waits until the first area has been read; with no areas the list consists of the
    // totals box alone.
    if (a == 1) AppendListHeader(in, out, TextsOf(kind).title);
    AppendAreaHeader(in, source, out, a, record, current);
    // Only the entries are left out: the area header above and the totals box at the end still
    // include the files of a CD-ROM area.
    if (IsCdRomArea(current.cdRom) && !policy.includeCdRomFiles) {
      AppendLine(out, "* CD-ROM Area Files Not Listed");
    } else {
      ForEachFileOfArea(source.db, a, kind != ListKind::offLine, [&](std::int32_t n) {
        ListedFile entry = FileAt(source.db, n);
        if (IsListedBy(kind, entry.availability)) AppendFileEntry(out, entry);
        file.FlushIfFull();
      });
    }
    AppendLine(out, std::string(79, ' '));
  }
  AppendTotalsBox(out, source.grandTotals);
  return {};
}

// --- FILES.BBS ---

// The directory of a path: up to and including its last backslash ("" when
// it has none).
std::string DirectoryOf(const std::string& path) {
  // The position counts from 1 and so serves as the length to keep: 7 for C:\BBS\FILES.BBS, which
  // gives C:\BBS\.
  int last = FindCharFromRight(path, "\\", 1);
  return last < 0 ? std::string() : path.substr(0, static_cast<std::size_t>(last));
}

// The first line is the template "\\          \\ \\ (43 blanks) \\" filled.
void AppendFileLines(std::string& out, const ListedFile& file) {
  AppendTextField(out, file.name, 12);
  out += ' ';
  AppendTextField(out, DescriptionLine(file.description, 1), kDescriptionLineWidth);
  out += "\r\n";
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    // Continuation lines go out without indent and with their leading marker, unlike those of
    // AppendFileEntry.
    if (HasLine(file, k)) AppendLine(out, line);
  }
}

// One FILES.BBS run over the areas.
class FilesBbsRun {
 public:
  FilesBbsRun(const ListsInput& in, const ListsSource& source, const ListsPolicy& policy,
              ListsFace& face)
      : in_(in), source_(source), policy_(policy), face_(face) {}

  ListsOutcome Go() {
    for (int a = 1; a <= in_.db.areaCount; ++a) {
      if (!WriteArea(a)) break;
    }
    // Moves the collected outcome out, so a run object is good for one call of Go.
    return std::move(outcome_);
  }

 private:
  enum class Directory { ready, skipArea, endRun };

  // Checks the first directory level below the drive's root of the listing
  // path (C:\BBS for C:\BBS\FILES\FILES.BBS); a listing in a drive's root
  // needs nothing. When that level is missing, the whole chain of the
  // listing's directory is created if the policy or the face says so.
  Directory EnsureListDirectory(const std::string& listPath) {
    // The search starts behind "C:\", so for C:\BBS\FILES\FILES.BBS it stops at offset 6 and the
    // part tested is C:\BBS. An empty path also counts as ready here; WriteArea turns it down
    // afterwards.
    std::size_t cut = listPath.size() > 3 ? listPath.find('\\', 3) : std::string::npos;
    if (cut == std::string::npos) return Directory::ready;
    if (DirExists(in_.dos, listPath.substr(0, cut))) return Directory::ready;
    // The face is asked only when the policy says ask; a fixed yes or no is applied without a
    // question.
    const bool create = policy_.createListDirectories == Decision::ask
                            ? face_.CreateListDirectories(listPath)
                            : policy_.createListDirectories == Decision::yes;
    if (!create) return Directory::skipArea;
    if (MakeDirectoryChain(in_.dos, DirectoryOf(listPath))) return Directory::ready;
    face_.DirectoryFailed(listPath);
    // Tells the caller why the run stopped early, as outcome_.error is not set in this case.
    outcome_.endedOnDirectory = true;
    return Directory::endRun;
  }

  // Keeps the existing listing as FILES.BAK beside it, while the listing
  // itself stays in place until its replacement is complete.
  bool KeepBackup(const std::string& listPath, const std::string& directory) {
    if (!FileExists(in_.dos, listPath)) return true;
    std::string backup = directory + "FILES.BAK";
    if (EqualsIgnoreCase(backup, listPath)) return true;  // the listing is its own backup
    if (KeepAsBackup(in_.dos, listPath, backup) == 0) return true;
    Fail(outcome_, face_,
         {"Can't keep " + listPath + " as " + backup + ".", "The old listing is kept unchanged."});
    // WriteArea then passes over this area and the run continues, so a listing is not replaced
    // while its backup is lacking.
    return false;
  }

  // Writes one area's listing; false when the run has to end.
  bool WriteArea(int area) {
    AreaRecord record;
    if (FileError error = ReadArea(in_.db, area, record)) {
      outcome_.error = error;
      return false;
    }
    const CurrentArea current = DecodeCurrentArea(record);
    const std::string listPath = TrimRight(record.Text(AreaField::listPath));
    const std::string directory = DirectoryOf(listPath);
    if (IsCdRomArea(current.cdRom) && DirectoryOf(current.filesPath) == directory)
      return true;  // the listing lies on the CD itself
    switch (EnsureListDirectory(listPath)) {
      case Directory::endRun:
        return false;
      case Directory::skipArea:
        return true;
      case Directory::ready:
        break;
    }
    // Catches an empty listing path and a bare file name such as FILES.BBS, for which
    // EnsureListDirectory had nothing to check.
    if (directory.empty()) {
      Fail(outcome_, face_,
           {"Area " + std::to_string(area) + " has no directory in its listing path",
            "\"" + listPath + "\". No FILES.BBS was written for it."});
      return true;
    }
    // Has to come before the commit below, which puts the new text in place of the old listing
    // that the backup is made from.
    if (!KeepBackup(listPath, directory)) return true;
    face_.AreaStarted(area, current.description);
    ListFile file(in_, outcome_, face_, listPath);
    // ListFile has already reported the failure, so the run simply goes on with the next area.
    if (!file.Open()) return true;
    std::string& out = file.out();
    AppendNameBox(in_.cfg, out, ";");
    AppendAreaFrame(in_.dos, out, ";", current.description, source_.areaTotals[area]);
    AppendLine(out, ";");
    // No availability test is made here, so each entry the walk hands over gets its lines.
    ForEachFileOfArea(source_.db, area, true, [&](std::int32_t n) {
      AppendFileLines(out, FileAt(source_.db, n));
      file.FlushIfFull();
    });
    file.Commit();
    return true;
  }

  const ListsInput& in_;
  const ListsSource& source_;
  const ListsPolicy& policy_;
  ListsFace& face_;
  ListsOutcome outcome_;
};

}  // namespace

ListsFace& NoListsFace() {
  // One object made on the first call and shared by later ones, so the reference stays usable
  // after the call returns.
  static ListsFace face;
  return face;
}

// Adds a size in bytes to a total in units of 1000 bytes and rounds at once, half to even: 10 and
// 1500 give 11.5 and so 12, but 10 and 500 give 10.5 and so 10. Because the remainder is dropped
// each time, three files of 400 bytes added to 0 leave 0, and the order of the files can affect
// the total.
std::int64_t AddKbytes(std::int64_t kbytes, std::int32_t size) {
  std::int64_t bytes = kbytes * 1000 + size;
  // Rounds the magnitude and restores the sign, so -1500 bytes become -2 just as 1500 become 2.
  if (bytes < 0) return -RoundHalfEven(-bytes, 1000);
  return RoundHalfEven(bytes, 1000);
}

void ComputeAreaTotals(ListsSource& source, int areaCount, Progress& progress) {
  // One element more than there are areas lets area numbers from 1 serve as indexes. Starting from
  // fresh totals here and in the next line keeps a repeated call from counting files twice.
  source.areaTotals.assign(static_cast<std::size_t>(areaCount) + 1, AreaTotals{});
  source.grandTotals = AreaTotals{};
  progress.Begin(JobStage::countingTotals, areaCount);
  for (int a = 1; a <= areaCount; ++a) {
    progress.Advance(1, a);
    AreaTotals& totals = source.areaTotals[a];
    int sinceProgress = 0;
    std::int64_t files = 0;
    ForEachFileOfArea(source.db, a, false, [&](std::int32_t n) {
      AddFile(totals, FileAt(source.db, n));
      ++files;
      if (++sinceProgress == kProgressEvery) {
        // Reports zero steps, as the area's own step was counted above; an area of 10000 files
        // reports at 4096 and 8192.
        progress.Advance(0, files);
        sinceProgress = 0;
      }
    });
    AddTo(source.grandTotals, totals);
  }
  progress.End(JobStage::countingTotals);
}

void LoadFreqDirectories(ListsSource& source, DosSystem& dos, const Config& cfg) {
  // Directories loaded once are kept for later lists. An unset name or a file that can't be opened
  // is no error below: the function returns without adding any.
  if (!source.freqDirectories.empty()) return;
  std::string name = Trim(cfg.item[8]);
  if (name.empty()) return;
  std::string host = HostPathOf(dos, name);
  if (host.empty()) return;
  std::ifstream in(host, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  for (std::string& line : SplitLines(bytes.str())) {
    // Gives the line the closing backslash that IsFileRequestable relies on, so C:\FILES is stored
    // as C:\FILES\. The set gets its copy before the line is moved into the vector.
    line += '\\';
    source.freqLookup.insert(line);
    source.freqDirectories.push_back(std::move(line));
  }
}

FileError HasCdRomArea(const Database& db, bool& any) {
  any = false;
  // Stops at the first CD-ROM area. If a read fails, any is still false, so the error has to be
  // checked before the answer is used.
  for (int a = 1; a <= db.areaCount && !any; ++a) {
    AreaRecord record;
    if (FileError error = ReadArea(db, a, record)) return error;
    any = IsCdRomArea(record.cdRom());
  }
  return {};
}

ListsOutcome WriteCatalogueList(const ListsInput& in, ListsSource& source, ListKind kind,
                                const ListsPolicy& policy, ListsFace& face) {
  ListsOutcome outcome;
  // Must precede the area headers, which choose between configuration items 9 and 10 by looking in
  // these directories.
  LoadFreqDirectories(source, in.dos, in.cfg);
  const std::string name = ListFileName(in, TextsOf(kind), outcome, face);
  if (name.empty()) return outcome;
  ListFile file(in, outcome, face, in.homePath + name);
  if (!file.Open()) return outcome;
  // Returns without Commit, so a list cut short by a failed read does not replace the old one.
  if (FileError error = AppendCatalogueList(in, source, kind, policy, file)) {
    outcome.error = error;
    return outcome;
  }
  file.Commit();
  return outcome;
}

ListsOutcome WriteAllFilesBbs(const ListsInput& in, const ListsSource& source,
                              const ListsPolicy& policy, ListsFace& face) {
  return FilesBbsRun(in, source, policy, face).Go();
}
