#include "lists/files_bbs.h"

#include <cctype>

#include "console/buffers.h"
#include "console/state.h"
#include "console/template.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "lists/list_directory.h"
#include "lists/list_layout.h"
#include "lists/list_output.h"
#include "store/records.h"

namespace {

// The directory of a path: up to and including its last backslash ("" when
// it has none).
std::string DirectoryOf(const std::string& path) {
  int last = FindCharFromRight(path, "\\", 1);
  return last < 0 ? std::string() : path.substr(0, static_cast<std::size_t>(last));
}

void ShowStartMessage(State& s) {
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, normal.fg, normal.bg, kSingleFrame, 0, 2);
  s.con.SetPages(0, 0);
  s.con.SetColors(normal.fg, normal.bg);
  s.con.Beep();
  s.con.ShowCursor(false);
  s.con.Locate(11, 8);
  s.con.Print("     Writing All FILES.BBS Files By Area, please standby....    ");
}

void ShowAreaMessage(State& s) {
  Console& con = s.con;
  const ColorSet& w2 = s.cfg.Window2Colors;
  con.ShowCursor(false);
  con.Locate(12, 9);
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.Print("-> ");
  con.SetColors(w2.normal.fg, w2.normal.bg);
  con.Print("             Creating FILES.BBS List For Area             ");
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.PrintLine(" <-");
  con.ShowCursor(false);
  con.Locate(13, 9);
  con.Print(FormatWithTemplate("\\                                                              \\",
                               {s.currentArea.description}));
}

// Keeps the existing listing as FILES.BAK beside it, while the listing itself
// stays in place until its replacement is complete. False
// (after an error window) when the backup cannot be made.
bool KeepBackup(State& s, const std::string& listPath, const std::string& directory) {
  if (FileExists(s.dos, listPath) != 0) return true;
  std::string backup = directory + "FILES.BAK";
  if (EqualsIgnoreCase(backup, listPath)) return true;  // the listing is its own backup
  if (KeepAsBackup(s.dos, listPath, backup) == 0) return true;
  ShowListError(s, "Can't keep " + listPath + " as " + backup + ".",
                "The old listing is kept unchanged.");
  return false;
}

void AppendFileLines(std::string& out, const ListedFile& file) {
  AppendLine(out, FormatWithTemplate(
                      "\\          \\ \\                                           \\",
                      {std::string(file.name), std::string(DescriptionLine(file.description, 1))}));
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    if (HasLine(file, k)) AppendLine(out, line);
  }
}

// Writes the complete listing of the area in CurrentArea (CP437, CR LF): ten
// header lines, then each file line with its continuation lines, in index
// order.
void WriteFilesBbs(State& s, int area, ReplacementFile& file) {
  std::string& out = file.buffer();
  AppendNameBox(s, out, ";");
  AppendAreaFrame(s, out, ";", s.currentArea.description, s.lists.areaTotals[area]);
  AppendLine(out, ";");
  for (std::int32_t n : FilesOfArea(s.lists.db, area)) {
    AppendFileLines(out, FileAt(s.lists.db, n));
    file.FlushIfFull();
  }
}

// Writes one area's listing; false when the lists function has to end.
bool WriteAreaListing(State& s, int area) {
  ReadArea(s, area);
  LoadCurrentArea(s);
  std::string listPath = TrimRight(s.area.Text(AreaField::listPath));
  std::string directory = DirectoryOf(listPath);
  if (IsCdRomArea(s.currentArea.cdRom) && DirectoryOf(s.currentArea.filesPath) == directory)
    return true;  // the listing lies on the CD itself
  switch (EnsureListDirectory(s, listPath)) {
    case ListDirectory::EndLists:
      return false;
    case ListDirectory::SkipArea:
      return true;
    case ListDirectory::Ready:
      break;
  }
  if (directory.empty()) {
    ShowListError(s, "Area " + std::to_string(area) + " has no directory in its listing path",
                  "\"" + listPath + "\". No FILES.BBS was written for it.");
    return true;
  }
  if (!KeepBackup(s, listPath, directory)) return true;
  ShowAreaMessage(s);
  ReplacementFile file;
  if (OpenListFile(s, listPath, file)) {
    WriteFilesBbs(s, area, file);
    CommitListFile(s, listPath, file);
  }
  return true;
}

}  // namespace

FilesBbsOutcome WriteFilesBbsAll(State& s) {
  ShowStartMessage(s);
  for (int a = 1; a <= s.db.areaCount; ++a) {
    if (!WriteAreaListing(s, a)) return FilesBbsOutcome::EndLists;
  }
  return FilesBbsOutcome::Written;
}
