/*
 * Writes the catalogue lists and the per-area FILES.BBS listings as fixed-width text. Both outputs
 * are driven area by area: BeginArea decides whether the area is listed and writes its header, the
 * file entries follow, and EndArea closes it. The text gathers in a ListFile, whose Commit hands
 * it to the shared ReplacementBatch, so a list counts as written only when the batch reports back.
 * Before a file is opened, its name is checked against the program's own files and the other
 * lists. Failures go to the face and the outcome, and the run's other lists can still be written.
 */
#include "jobs/lists/list_outputs.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "fsys/fsys.h"
#include "jobs/lists/list_text.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "platform/text.h"
#include "store/areas.h"
#include "store/config_file.h"
#include "store/database.h"

namespace {

// Hands an error to the face as it is met and keeps it in the outcome.
void Fail(ListsOutcome& outcome, ListsFace& face, ListError error) {
  face.ErrorMet(error);
  outcome.errors.push_back(std::move(error));
}

// What sets one catalogue list apart from another; configItem is the index in Config::item that
// holds the list's file name.
struct KindTexts {
  std::string_view title;
  int configItem;
  std::string_view description;  // for error messages
};

// The kind's numeric value is the index here, so the rows must stay in the order of ListKind's
// values. KindOfItem also relies on the three config items being consecutive.
const KindTexts& TextsOf(ListKind kind) {
  static const std::array<KindTexts, 3> kTexts = {{
      {"Corvantile * All Files List", 4, "all-files list"},
      {"Corvantile * On-Line Files List", 5, "on-line list"},
      {"Corvantile * Off-Line Files List", 6, "off-line list"},
  }};
  return kTexts[static_cast<int>(kind)];
}

// A CD-ROM file ('@') belongs to both the on-line and the off-line list; the all-files list takes
// any availability, unknown characters included.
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

// The path is trimmed on the right before the lookup, so the keys of freqLookup have to be stored
// without trailing blanks to match.
bool IsFileRequestable(const ListsSource& source, const std::string& filesPath) {
  return source.freqLookup.count(TrimRight(filesPath)) > 0;
}

void AppendListHeader(const ListsInput& in, std::string& out, std::string_view title) {
  // Centres the title in 79 columns. The all-files title has 27 characters, leaving 52 and so an
  // indent of 26; the off-line title has 32, leaving 47, where the half is rounded to the even 24.
  std::int64_t indent = RoundHalfEven(79 - static_cast<std::int64_t>(title.size()), 2);
  AppendLine(out, std::string(static_cast<std::size_t>(indent), ' ') + std::string(title));
  AppendNameBox(in.cfg, out, "");
}

void AppendAreaHeader(const ListsInput& in, const ListsSource& source, std::string& out,
                      const PassArea& area) {
  AppendAreaFrame(in.dos, out, "", area.current.description, source.areaTotals[area.number]);
  bool requestable = IsFileRequestable(source, area.record.Text(AreaField::filesPath));
  // Config item 9 holds the note for areas open to file requests, item 10 the one for the rest.
  const std::string& note = in.cfg.item[requestable ? 9 : 10];
  AppendLine(out, std::string(8, ' ') + PadRight(note, 64));
  AppendLine(out, std::string(79, ' '));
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

// The first line is the template "\\          \\ \\ (43 blanks) \\" filled.
void AppendFileLines(std::string& out, const ListedFile& file) {
  AppendTextField(out, file.name, kNameLength);
  out += ' ';
  AppendTextField(out, DescriptionLine(file.description, 1), kDescriptionLineWidth);
  out += "\r\n";
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    if (HasLine(file, k)) AppendLine(out, line);
  }
}

}  // namespace

// --- list files ---

ListFile::ListFile(const ListsInput& in, ListsOutcome& outcome, ListsFace& face,
                   ReplacementBatch& batch, bool dryRun)
    : in_(in), outcome_(outcome), face_(face), batch_(batch), dryRun_(dryRun) {}

// Starts a new list and remembers its path and backup name for Commit. The same ListFile can be
// opened again for the next list once the previous one is committed.
bool ListFile::Open(std::string dosPath, const std::string& backup) {
  dosPath_ = std::move(dosPath);
  backup_ = backup;
  const std::string host = HostPathOfName(in_.dos, dosPath_);
  // A dry run touches no file but still needs a usable path: an empty host path falls through and
  // is reported as ENOENT, just as in a real run.
  if (dryRun_ && !host.empty()) {
    file_.buffer().clear();
    return true;
  }
  const std::string backupHost = backup.empty() ? "" : HostPathOfName(in_.dos, backup);
  return Report(dosPath_, host.empty() ? ENOENT : file_.Open(host, backupHost));
}

// The list is put in place with the others of the batch; how that went is
// told then.
void ListFile::Commit() {
  // A dry run counts the list as written, so its outcome shows what a real run would have
  // produced.
  if (dryRun_) {
    file_.buffer().clear();
    ++outcome_.listsWritten;
    outcome_.written.push_back(dosPath_);
    return;
  }
  // The path and backup name are copied into the callback because the next Open overwrites the
  // members before the batch may report. The callback also holds this, so the ListFile must
  // outlive the batch's last report.
  auto done = [this, path = dosPath_, backup = backup_](int err, bool backupFailed) {
    // A failed backup is tested first and ends the callback: the list was not replaced, so it must
    // not be counted, and err is not reported a second time.
    if (backupFailed) {
      Fail(outcome_, face_,
           {"Can't keep " + path + " as " + backup + ".", "The old listing is kept unchanged."});
      return;
    }
    if (!Report(path, err)) return;
    ++outcome_.listsWritten;
    outcome_.written.push_back(path);
  };
  // This reports only what Finish itself returns; the result of the replacement arrives through
  // done.
  Report(dosPath_, file_.Finish(batch_, std::move(done)));
}

// Turns an errno value into a ListError and returns whether there was none, so callers can pass
// the result on directly.
bool ListFile::Report(const std::string& dosPath, int err) {
  if (err == 0) return true;
  Fail(outcome_, face_,
       {"Can't write " + dosPath + ":",
        std::string(std::strerror(err)) + ". The old file is kept."});
  return false;
}

// --- catalogue lists ---

namespace {

// The files the program keeps in its directory, which no list may replace.
constexpr std::array<std::string_view, 5> kOwnFiles = {
    kMasterFileName, kDescriptionFileName, kIndexFileName, kConfigFileName, kAreaFileName};

// The inverse of TextsOf(kind).configItem: item 4 gives value 0, item 5 value 1 and item 6 value
// 2. Other items have no kind.
ListKind KindOfItem(int item) {
  return static_cast<ListKind>(item - TextsOf(ListKind::all).configItem);
}

}  // namespace

// Returns a sentence saying what the name collides with, or an empty string if it is free. The
// comparison ignores case and surrounding blanks.
std::string ListNameConflict(const Config& cfg, ListKind kind, std::string_view name, bool all) {
  const std::string upper = UpperCase(Trim(name));
  for (std::string_view own : kOwnFiles)
    if (upper == own) return upper + " is one of Corvantile's own files.";
  for (int item = 4; item <= 6; ++item) {
    // Without all, only lists of a lower kind are compared, so of two lists sharing a name the
    // first is written and the later one refused. If the on-line and off-line names are equal, the
    // on-line list passes and the off-line list fails. With all, both collide.
    if (KindOfItem(item) == kind || (!all && KindOfItem(item) > kind)) continue;
    if (!upper.empty() && UpperCase(Trim(cfg.item[item])) == upper)
      return upper + " is the name of the " + std::string(TextsOf(KindOfItem(item)).description) +
             ".";
  }
  return "";
}

// An empty result means the list can't be written, and error then says why; on success error is
// left untouched.
std::string CatalogueListName(const ListsInput& in, ListKind kind, ListError& error) {
  const KindTexts& texts = TextsOf(kind);
  std::string name = TrimRight(in.cfg.item[texts.configItem]);
  if (name.empty()) {
    error = {"No file name is set for the " + std::string(texts.description) + ".",
             "The list was not written."};
    return "";
  }
  // The name is appended to homePath, so a separator, a drive colon or a dot name would lead the
  // list out of that directory.
  if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") {
    error = {"The " + std::string(texts.description) + " name " + name,
             "is not a plain file name. The list was not written."};
    return "";
  }
  if (std::string conflict = ListNameConflict(in.cfg, kind, name, false); !conflict.empty()) {
    error = {"The " + std::string(texts.description) + " can't be " + name + ":",
             conflict + " The list was not written."};
    return "";
  }
  return name;
}

CatalogueOutput::CatalogueOutput(const ListsInput& in, const ListsSource& source, ListKind kind,
                                 const ListsPolicy& policy, ListsFace& face, ListsOutcome& outcome,
                                 ReplacementBatch& batch)
    : in_(in),
      source_(source),
      kind_(kind),
      policy_(policy),
      face_(face),
      outcome_(outcome),
      file_(in, outcome, face, batch, policy.dryRun) {}

bool CatalogueOutput::Start() {
  ListError error;
  const std::string name = CatalogueListName(in_, kind_, error);
  if (name.empty()) {
    Fail(outcome_, face_, std::move(error));
    return false;
  }
  return file_.Open(in_.homePath + name);
}

bool CatalogueOutput::BeginArea(const PassArea& area) {
  std::string& text = out();
  // The title and name box are written with area 1 only, so a pass has to start there for the list
  // to have its header.
  if (area.number == 1) AppendListHeader(in_, text, TextsOf(kind_).title);
  AppendAreaHeader(in_, source_, text, area);
  // Lists() reads this flag for every file until the next BeginArea. A CD-ROM area left out by the
  // policy still gets its header and the line below, so the reader sees that it exists.
  listsArea_ = !IsCdRomArea(area.current.cdRom) || policy_.includeCdRomFiles;
  if (!listsArea_) AppendLine(text, "* CD-ROM Area Files Not Listed");
  return listsArea_;
}

bool CatalogueOutput::Lists(char availability) const {
  return listsArea_ && IsListedBy(kind_, availability);
}

void CatalogueOutput::EndArea() {
  AppendLine(out(), std::string(79, ' '));
}

// The grand totals come from the source and not from the entries written, so each catalogue list
// shows the same box. Commit has to come last, since it gives the buffer away.
void CatalogueOutput::Finish() {
  AppendTotalsBox(out(), source_.grandTotals);
  file_.Commit();
}

// The entry's first line is the template
// "\\      \\ \\          \\ ####### \\ (43 blanks) \\" filled field by field.
void AppendFileEntry(std::string& out, const ListedFile& file) {
  // The fields before the description take 8 + 1 + 12 + 1 + 7 + 1 = 30 columns, which is why
  // continuation lines start with 30 blanks. Changing a width here means changing that indent too.
  AppendTextField(out, AvailabilityText(file.availability), 8);
  out += ' ';
  AppendTextField(out, file.name, kNameLength);
  out += ' ';
  AppendNumberField(out, file.size, 7);
  out += ' ';
  AppendTextField(out, DescriptionLine(file.description, 1), kDescriptionLineWidth);
  out += "\r\n";
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    if (!HasLine(file, k)) continue;
    // A leading marker character is dropped from continuation lines, which moves the text one
    // column left; the padding below makes up for it, 44 characters plus one blank. HasLine runs
    // first, so line[0] is read only on lines it accepts.
    if (line[0] == '+' || line[0] == '!' || line[0] == ';') line.remove_prefix(1);
    // The continuation template: 30 blanks, then the text in 45 columns.
    out.append(30, ' ');
    out.append(line);
    // The subtraction is unsigned, so a line must never be longer than kDescriptionLineWidth.
    out.append(kDescriptionLineWidth - line.size(), ' ');
    out += "\r\n";
  }
}

// --- FILES.BBS ---

std::string DirectoryOf(const std::string& path) {
  // A path without a backslash gives an empty string, which BeginArea treats as a missing
  // directory. BeginArea also appends a file name straight to the result.
  int last = FindCharFromRight(path, "\\", 1);
  return last < 0 ? std::string() : path.substr(0, static_cast<std::size_t>(last));
}

FilesBbsOutput::FilesBbsOutput(const ListsInput& in, const ListsSource& source,
                               const ListsPolicy& policy, ListsFace& face, ListsOutcome& outcome,
                               ReplacementBatch& batch)
    : in_(in),
      source_(source),
      policy_(policy),
      face_(face),
      outcome_(outcome),
      file_(in, outcome, face, batch, policy.dryRun) {}

// Checks the first directory level below the drive's root of the listing
// path (C:\BBS for C:\BBS\FILES\FILES.BBS); a listing in a drive's root
// needs nothing. When that level is missing, the whole chain of the
// listing's directory is created if the policy or the face says so.
//
// A policy that decides (the commands) also covers a deeper missing level
// (C:\FILES\NOWHERE for C:\FILES\NOWHERE\FILES.BBS): yes creates the chain,
// no makes it the area's error. Asked, only the first level is looked at,
// as the lists menu always has.
FilesBbsOutput::Directory FilesBbsOutput::EnsureListDirectory(const std::string& listPath) {
  // The search starts behind the "C:\" prefix. In C:\BBS\FILES\FILES.BBS it finds the backslash at
  // index 6, and the first six characters are C:\BBS; in C:\FILES.BBS it finds none.
  std::size_t cut = listPath.size() > 3 ? listPath.find('\\', 3) : std::string::npos;
  if (cut == std::string::npos) return Directory::ready;
  if (DirExists(in_.dos, listPath.substr(0, cut))) return EnsureDeeperLevels(listPath);
  // The face is asked only when the policy leaves the decision open; it is told the answer in
  // either case.
  const bool create = policy_.createListDirectories == Decision::ask
                          ? face_.CreateListDirectories(listPath)
                          : policy_.createListDirectories == Decision::yes;
  face_.ListDirectoryMissing(listPath, create);
  if (!create) return Directory::skipArea;
  // A dry run reports the directory as ready without creating it, so the area goes on as it would
  // in a real run.
  if (policy_.dryRun || MakeDirectoryChain(in_.dos, DirectoryOf(listPath))) return Directory::ready;
  face_.DirectoryFailed(listPath);
  // BeginArea returns false for skipArea and endRun alike, so this flag is what tells the end of
  // the run from a skipped area.
  outcome_.endedOnDirectory = true;
  return Directory::endRun;
}

FilesBbsOutput::Directory FilesBbsOutput::EnsureDeeperLevels(const std::string& listPath) {
  std::string directory = DirectoryOf(listPath);
  // The bare directory name is what the existence check, the creation and the messages below use.
  if (directory.ends_with('\\')) directory.pop_back();
  if (policy_.createListDirectories == Decision::ask || DirExists(in_.dos, directory))
    return Directory::ready;
  if (policy_.createListDirectories == Decision::no) {
    Fail(outcome_, face_,
         {"The directory " + directory + " does not exist.",
          "No FILES.BBS was written for " + listPath + "."});
    return Directory::skipArea;
  }
  face_.ListDirectoryMissing(listPath, true);
  if (policy_.dryRun || MakeDirectoryChain(in_.dos, directory)) return Directory::ready;
  face_.DirectoryFailed(listPath);
  outcome_.endedOnDirectory = true;
  return Directory::endRun;
}

// A listing path whose ".." climbs above its drive's root, or whose
// directory leads out of the drive through a symbolic link, is its area's
// error: the other areas' listings are still written. A listing that is
// itself a link is replaced by a file of its own (the link, not what it
// points at).
bool FilesBbsOutput::StaysOnItsDrive(int areaNumber, const std::string& listPath) {
  const char* why = ClimbsAboveRoot(in_.dos, listPath) ? "climbs above its drive's root"
                    : LeadsOutOfDrive(in_.dos, DirectoryOf(listPath)) ? "leads out of its drive"
                                                                      : nullptr;
  if (!why) return true;
  Fail(outcome_, face_,
       {"Area " + std::to_string(areaNumber) + "'s listing path \"" + listPath + "\" " + why + ".",
        "No FILES.BBS was written for it."});
  return false;
}

// A listing without write permission is the sysop's own, to be left as
// it is (told to the face).
bool FilesBbsOutput::IsKeptAsItIs(const std::string& listPath) {
  struct stat st;
  const std::string host = HostPathOfName(in_.dos, listPath);
  // lstat does not follow links, so a symbolic link fails the regular-file test and is replaced,
  // whatever the permissions of its target. A path that can't be examined is not kept either.
  if (host.empty() || lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // One write bit for owner, group or others is enough to let the listing be replaced: mode 0444
  // is kept, 0464 is not. The bits are read directly, so the user running the program makes no
  // difference.
  if ((st.st_mode & 0222) != 0) return false;
  face_.ListingKept(listPath);
  return true;
}

namespace {

// True when both host paths name one file: the same entry, or the same
// spelling in any case.
bool IsSameHostFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa, sb;
  // Device and inode also match two hard links to one file. The spelling is compared only when at
  // least one of the paths can't be examined, for example a list not yet written.
  if (lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return UpperCase(a) == UpperCase(b);
}

}  // namespace

// Returns the name of what the listing would overwrite, or an empty string. The open data files
// are checked by their actual host paths, then the program's own names in homePath, then the three
// configured catalogue lists.
std::string ListingPathConflict(const ListsInput& in, const std::string& listPath) {
  const std::string host = HostPathOf(in.dos, listPath);
  for (const RecordFile* file :
       {&in.db.areaFile, &in.db.masterFile, &in.db.descriptionFile, &in.db.indexFile})
    if (IsSameHostFile(host, file->hostPath())) return file->name();
  for (std::string_view own : kOwnFiles)
    if (IsSameHostFile(host, HostPathOf(in.dos, in.homePath + std::string(own))))
      return std::string(own);
  for (ListKind kind : {ListKind::all, ListKind::onLine, ListKind::offLine}) {
    const std::string name = TrimRight(in.cfg.item[TextsOf(kind).configItem]);
    // An unset list name is skipped, as it would otherwise compare the listing with homePath
    // itself.
    if (!name.empty() && IsSameHostFile(host, HostPathOf(in.dos, in.homePath + name)))
      return "the " + std::string(TextsOf(kind).description);
  }
  return "";
}

// Returns true only with a listing open and its header written. After false, File and EndArea must
// not be called for the area, since file_ was not opened for it.
bool FilesBbsOutput::BeginArea(const PassArea& area) {
  const std::string listPath = TrimRight(area.record.Text(AreaField::listPath));
  const std::string directory = DirectoryOf(listPath);
  if (IsCdRomArea(area.current.cdRom) && DirectoryOf(area.current.filesPath) == directory)
    return false;  // the listing lies on the CD itself
  // This has to come before EnsureListDirectory, which could otherwise create directories outside
  // the drive.
  if (!StaysOnItsDrive(area.number, listPath)) return false;
  if (EnsureListDirectory(listPath) != Directory::ready) return false;
  // A path such as FILES.BBS passes the directory check, having no level to look for, and is
  // caught here.
  if (directory.empty()) {
    Fail(outcome_, face_,
         {"Area " + std::to_string(area.number) + " has no directory in its listing path",
          "\"" + listPath + "\". No FILES.BBS was written for it."});
    return false;
  }
  if (const std::string own = ListingPathConflict(in_, listPath); !own.empty()) {
    Fail(
        outcome_, face_,
        {"Area " + std::to_string(area.number) + "'s listing path " + listPath + " is " + own + ".",
         "No FILES.BBS was written for it."});
    return false;
  }
  if (IsKeptAsItIs(listPath)) return false;
  face_.AreaStarted(area.number, area.current.description);
  // The old listing becomes FILES.BAK only once the new one is complete.
  const std::string backup = directory + "FILES.BAK";
  // A listing that is itself named FILES.BAK gets no backup, because the backup would be the very
  // file being replaced.
  if (!file_.Open(listPath, EqualsIgnoreCase(backup, listPath) ? "" : backup)) return false;
  std::string& out = file_.out();
  AppendNameBox(in_.cfg, out, ";");
  AppendAreaFrame(in_.dos, out, ";", area.current.description, source_.areaTotals[area.number]);
  AppendLine(out, ";");
  return true;
}

// The buffer is checked after each whole entry, so a large area need not be held in memory at
// once.
void FilesBbsOutput::File(const ListedFile& file) {
  AppendFileLines(file_.out(), file);
  file_.FlushIfFull();
}

// Gives the finished listing to the batch; file_ is then free for the next area's Open.
void FilesBbsOutput::EndArea() {
  file_.Commit();
}
