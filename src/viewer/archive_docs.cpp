#include "viewer/archive_docs.h"

#include <cctype>
#include <fstream>
#include <utility>
#include <vector>

#include "console/field_editor.h"
#include "console/state.h"
#include "console/windows.h"
#include "fsys/fsys.h"
#include "fsys/plain_name.h"
#include "jobs/adding/archive_description.h"
#include "platform/archive.h"
#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/drives.h"
#include "platform/run_resources.h"
#include "platform/template.h"
#include "store/records.h"
#include "viewer/text_viewer.h"

namespace {

// The documentation members the viewer offers.
const std::vector<std::string> kViewerPatterns = {"*.DOC", "*.TXT", "*.DIZ", "READ*.*"};
// The archiver listing file of the DOS program, which the viewer still removes.
constexpr const char* kListingFileName = "CVTEMP.FIL";

constexpr int kSlots = 30;

// Leaves no archiver listing file behind, as the finder always has. The
// name is only removed, never opened: what lies there may be a stranger's
// link to a file elsewhere.
void RemoveListingFile(State& s) {
  DeleteFile(s.dos, kListingFileName);
}

// The documentation members of a listing in upper case, as the pick list
// shows them: plain names matching one of the viewer's patterns, under the
// names they are read by (PlacedMemberName), the first 30.
std::vector<std::string> DocumentNames(ArchiveKind kind, const std::vector<std::string>& stored) {
  std::vector<std::string> names;
  for (const std::string& name : stored) {
    const std::string upper = UpperCase(PlacedMemberName(kind, name));
    if (!IsPlainFileName(upper)) continue;
    for (const std::string& pattern : kViewerPatterns)
      if (MatchesDosPattern(pattern, upper)) {
        names.push_back(upper);
        break;
      }
    if (names.size() == static_cast<std::size_t>(kSlots)) break;
  }
  return names;
}

// A clean page in 7 on 0, then the finder's colours for what follows.
void ClearScreen(Console& con, int fg, int bg) {
  con.SetColors(7, 0);
  con.ClearPage();
  con.SetColors(fg, bg);
}

std::vector<std::string> ListDocuments(State& s, ArchiveKind kind, const std::string& archivePath) {
  Console& con = s.con;
  PrintAt(con, 11, 8, "╒═════════════════════════════════════════════════════════════════╕"_cp);
  PrintAt(con, 12, 8, "│ Searching For *.DOC, *.TXT, READ*.*, And *.DIZ Files In Archive │"_cp);
  PrintAt(con, 13, 8, "│ Please Standby...                                               │"_cp);
  PrintAt(con, 14, 8, "╘═════════════════════════════════════════════════════════════════╛"_cp);
  con.Locate(13, 27);
  device::Present(con);
  return DocumentNames(kind, ListArchive(kind, HostPathOf(s.dos, archivePath), s.scratchDir).names);
}

std::string SlotName(const std::vector<std::string>& names, int slot) {
  return slot <= static_cast<int>(names.size()) ? names[slot - 1] : std::string();
}

void DrawPickList(Console& con, const std::string& fileName, const std::vector<std::string>& names,
                  int fg, int bg) {
  ClearScreen(con, fg, bg);
  PrintAt(con, 2, 22, "╒═════════════════════════════════╕"_cp);
  PrintAt(con, 3, 22, FormatWithTemplate("│ Doc Files Found In \\          \\ │"_cp, {fileName}));
  PrintAt(con, 4, 22, "╞═════════════════════════════════╡"_cp);
  for (int row = 5; row <= 19; ++row) {
    const int left = 2 * (row - 5) + 1;
    PrintAt(con, row, 22,
            FormatWithTemplate("│ ##.\\          \\ ##.\\          \\ │"_cp,
                               {std::int64_t{left}, SlotName(names, left), std::int64_t{left + 1},
                                SlotName(names, left + 1)}));
  }
}

// The number prompt under the pick list; 0 for Q, else a slot that holds a name.
int AskForSlot(State& s, const std::vector<std::string>& names, int fg, int bg, int workPage,
               int shownPage, int shellEnabled) {
  Console& con = s.con;
  for (;;) {
    con.SetColors(fg, bg);
    PrintAt(con, 20, 22, "╞═════════════════════════════════╡"_cp);
    PrintAt(con, 21, 22, "│ # To Veiw Or Quit  {1-30, Q}:   │"_cp);
    PrintAt(con, 22, 22, "╘═════════════════════════════════╛"_cp);
    con.Locate(21, 53);
    std::string field = "  ";
    std::string answer =
        KeyIn(s, "#'sQq", field, {PairOf(fg, bg), workPage, shownPage, shellEnabled == 1});
    if (answer == "Q" || answer == "q") return 0;
    int slot = 0;
    for (std::size_t i = 0;
         i < answer.size() && std::isdigit(static_cast<unsigned char>(answer[i])); ++i)
      slot = slot * 10 + (answer[i] - '0');
    if (slot >= 1 && slot <= kSlots && slot <= static_cast<int>(names.size())) return slot;
    con.Beep();
  }
}

// Reads the member into the scratch directory and views it; returns the text
// marked in the viewing.
std::string ExtractAndView(State& s, ArchiveKind kind, const std::string& archivePath,
                           const std::string& member, int fg, int bg, int workPage, int shownPage,
                           int shellEnabled) {
  Console& con = s.con;
  ClearScreen(con, fg, bg);
  PrintAt(con, 1, 8, "╒════════════════════════════════════════════════════════════════╕"_cp);
  PrintAt(con, 2, 8, "│ Extracting Selected Text File From Archive.  Please Standby... │"_cp);
  PrintAt(con, 3, 8, "╘════════════════════════════════════════════════════════════════╛"_cp);
  con.Locate(5, 1);
  device::Present(con);
  // Without its own directory an extraction could land among other files.
  if (s.scratchDir.empty()) {
    con.Beep();
    return "";
  }
  // The viewer reads the member from a file of the scratch directory; a member
  // that cannot be read leaves no file there and shows an empty view.
  EmptyScratchDirectory(s.scratchDir);
  const MemberRead read =
      ReadArchiveMember(kind, HostPathOf(s.dos, archivePath), {member}, s.scratchDir);
  if (read.error == ArchiveError::none) WriteScratchFile(s.scratchDir, member, read.bytes);
  std::string text =
      ViewTextFile(s, s.scratchDir + "/" + member, fg, bg, workPage, shownPage, shellEnabled);
  EmptyScratchDirectory(s.scratchDir);
  return text;
}

ArchiveDocs Finish(State& s, std::string marked, std::string failure = "") {
  RemoveListingFile(s);
  s.con.Locate(1, 1);
  s.con.ShowCursor(false);
  return {std::move(marked), std::move(failure)};
}

}  // namespace

ArchiveDocs ViewArchiveDocs(State& s, const std::string& directory, const std::string& fileName,
                            int fg, int bg, int workPage, int shownPage, int shellEnabled) {
  s.con.SetPages(workPage, shownPage);
  ClearScreen(s.con, fg, bg);
  const std::string archivePath = directory + fileName;
  // The kind is told by the file's first bytes; by its name where there are none.
  const ArchiveKind kind = IsPlainArchivePath(archivePath)
                               ? KindOfArchiveFile(HostPathOf(s.dos, archivePath), fileName)
                               : KindOfArchive(fileName);
  if (kind == ArchiveKind::none) return Finish(s, "", "Not An Archive");
  if (!IsPlainArchivePath(archivePath) || !FileExists(s.dos, archivePath))
    return Finish(s, "", "File Not Found");

  const std::vector<std::string> names = ListDocuments(s, kind, archivePath);
  std::string result;
  for (;;) {
    DrawPickList(s.con, fileName, names, fg, bg);
    const int slot = AskForSlot(s, names, fg, bg, workPage, shownPage, shellEnabled);
    if (slot == 0) break;
    result = ExtractAndView(s, kind, archivePath, names[slot - 1], fg, bg, workPage, shownPage,
                            shellEnabled);
  }
  return Finish(s, result);
}
