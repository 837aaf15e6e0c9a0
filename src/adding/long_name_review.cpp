#include "adding/long_name_review.h"

#include <string>
#include <unordered_set>

#include "adding/adding_run.h"
#include "adding/adding_windows.h"
#include "adding/duplicate_check.h"
#include "adding/file_review.h"
#include "console/field_editor.h"
#include "console/key_reader.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/alias_rename.h"
#include "fsys/dos_alias.h"
#include "fsys/fsys.h"
#include "fsys/plain_name.h"
#include "jobs/adding/long_name_pass.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/template.h"
#include "platform/text.h"

namespace {

const std::string kFrameLine(65, '\xCD');  // "═" x 65
const std::string kBlanks59(59, ' ');
constexpr int kNameColumn = 25;  // the name column of the review line

// The keys of a DOS file name, as the record form takes them.
const std::string& NameKeys() {
  static const std::string keys = "A-#" + std::string(kDosNamePunctuation) + ".";
  return keys;
}

// The names an alias must not take in this review: what the directory, the
// records and the listings held when it began, the files accepted in the
// pass, and the names given or typed since.
class ReviewNames {
 public:
  ReviewNames(State& s, const AddingRun& run, const IndexTable& table)
      : run_(run), near_(TakenNear(s.dos, s.scanDirectory, {&table, kAnyArea, Listings(s, run)})) {}
  bool Taken(const std::string& name) const {
    return given_.count(name) > 0 || near_(name) || InNewFileList(run_, name);
  }
  TakenName Test() const {
    return [this](const std::string& name) { return Taken(name); };
  }
  void Give(const std::string& name) { given_.insert(name); }

 private:
  // The directory's own FILES.BBS and, in an area import, the area's listing.
  static std::vector<std::string> Listings(State& s, const AddingRun& run) {
    std::vector<std::string> listings = ListingsNear(s.db, s.scanDirectory, kAnyArea);
    const std::string listPath = TrimRight(run.area.listPath);
    if (run.kind == AddKind::areaImport && !listPath.empty() &&
        !EqualsIgnoreCase(listPath, listings.front()))
      listings.push_back(listPath);
    return listings;
  }

  const AddingRun& run_;
  TakenName near_;
  std::unordered_set<std::string> given_;
};

void ShowMessage(State& s, std::string_view text) {
  PrintAt(s.con, 21, 17, s.cfg.Window1Colors.highlight, PadRight(text, 59));
  s.con.Beep();
}

void ShowLongNamedFile(State& s, const FindEntry& entry, char availability,
                       const std::string& proposed, const std::string& longName) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 9, 15, w.highlight,
          FormatWithTemplate("    !     \\          \\  ########## \\      \\ \\   \\",
                             {std::string(1, availability), PadRight(proposed, 12),
                              std::int64_t{entry.size}, entry.dateText, entry.timeText}));
  PrintAt(s.con, 10, 17, w.normal, "Long name: ");
  PrintAt(s.con, 10, 28, w.highlight, PadRight(ShortenInside(cp437::FromUtf8(longName), 48), 48));
  PrintAt(s.con, 22, 3, w.normal, "╡ Press "_cp);
  int col = 11;
  const std::pair<std::string_view, std::string_view> parts[] = {
      {"ENTER", "-Add, "}, {"N", "ame, or "}, {"ESC", "-To Skip. ╞"_cp}};
  for (const auto& [keyName, rest] : parts) {
    PrintAt(s.con, 22, col, w.highlight, keyName);
    col += static_cast<int>(keyName.size());
    PrintAt(s.con, 22, col, w.normal, rest);
    col += static_cast<int>(rest.size());
  }
}

// The name the sysop types in the name column; "" when he leaves it empty
// or the name is no DOS file name or is taken (each told, with a beep).
std::string AskForName(State& s, const std::string& proposed, const ReviewNames& names) {
  const ColorSet& w = s.cfg.Window1Colors;
  std::string field = PadRight(proposed, 12);
  s.con.Locate(9, kNameColumn);
  const std::string name =
      UpperCase(Trim(KeyIn(s, NameKeys(), field, {Reversed(w.highlight), 3, 3})));
  s.con.ShowCursor(false);
  if (name.empty()) return "";
  if (!IsPlainFileName(name)) {
    ShowMessage(s, "Not a DOS file name!");
    return "";
  }
  if (name != proposed && names.Taken(name)) {
    ShowMessage(s, "That name is taken!");
    return "";
  }
  return name;
}

// Renames the file and takes it on as a reviewed file (duplicate check,
// new-file list); false when the rename failed (told, to try another name).
bool AddUnderAlias(State& s, AddingRun& run, IndexTable& table, const std::string& longName,
                   const std::string& alias, char availability) {
  if (const int reason = RenameToAlias(s.dos, s.scanDirectory, longName, alias)) {
    ShowMessage(s, "Can't rename: " + ReasonOf(reason));
    return false;
  }
  SyncDirectory(s.dos, s.scanDirectory);
  ReviewedFile file;
  if (FindFirst(s.dos, file.entry, s.scanDirectory + alias, attr::kArchive) != 0) return true;
  file.availability = availability;
  file.longName = longName;
  if (CheckDuplicates(s, run, table, file) == DuplicateOutcome::none) AppendNewFile(run, file);
  return true;
}

void FinishLongNamedFile(State& s) {
  const ColorSet& w = s.cfg.Window1Colors;
  PrintAt(s.con, 10, 17, w.normal, kBlanks59);
  PrintAt(s.con, 21, 17, w.normal, kBlanks59);
  PrintAt(s.con, 19, 3, w.normal, std::string(65, ' '));
  PrintAt(s.con, 22, 3, w.normal, kFrameLine);
}

// One file's review, until it is added or skipped.
void ReviewOne(State& s, AddingRun& run, IndexTable& table, ReviewNames& names,
               const AliasPlan& plan, char availability) {
  const std::optional<FindEntry> entry = LongNamedEntry(s.dos, s.scanDirectory, plan.longName);
  if (!entry) return;  // gone, or no longer a regular file
  // A name the sysop typed for an earlier file may have taken this one's.
  std::string proposed = plan.alias.value_or("");
  if (!proposed.empty() && names.Taken(proposed))
    proposed = DosAliasOf(plan.longName, names.Test()).value_or("");
  const ColorSet& w = s.cfg.Window1Colors;
  for (;;) {
    ShowLongNamedFile(s, *entry, availability, proposed, plan.longName);
    ShowAddingMemory(s);
    const KeyCode k = GetKey(s, {w.normal, 3, 3});
    if (k == key::kEsc) break;
    if (k == 'N' || k == 'n') {
      if (std::string typed = AskForName(s, proposed, names); !typed.empty()) proposed = typed;
      continue;
    }
    if (k != key::kEnter || proposed.empty()) {
      s.con.Beep();
      continue;
    }
    PrintAt(s.con, 21, 17, w.normal, kBlanks59);
    if (AddUnderAlias(s, run, table, plan.longName, proposed, availability)) {
      names.Give(proposed);
      break;
    }
  }
  FinishLongNamedFile(s);
}

}  // namespace

bool HoldsLongNamedFiles(State& s) {
  return !ReadLongNamedFiles(s.dos, s.scanDirectory).longNames.empty();
}

void ReviewLongNamedFiles(State& s, AddingRun& run, IndexTable& table, char availability) {
  LongNamedFiles files = ReadLongNamedFiles(s.dos, s.scanDirectory);
  if (files.longNames.empty()) return;
  ReviewNames names(s, run, table);
  const std::vector<AliasPlan> plans = PlanAliases(std::move(files.longNames), names.Test());
  for (const AliasPlan& plan : plans) ReviewOne(s, run, table, names, plan, availability);
}
