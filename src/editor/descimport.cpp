/*
 * Fills a new file's description buffer from a text member packed in its archive and shows the
 * progress in the caller's window. The import joins directory and name into the archive's path and
 * leaves the buffer untouched when the archive kind or the path rules it out. Otherwise one
 * member's bytes are read into memory, split into lines and laid out as fixed-width rows of the
 * buffer.
 */
#include "editor/descimport.h"

#include "adding/adding_state.h"
#include "console/template.h"
#include "fsys/fsys.h"
#include "shell/scrn200.h"
#include "shell/state.h"
#include "store/records.h"

namespace {

void ShowImportLines(State& s, const std::string& archivePath) {
  const ColorSet& w = s.cfg.Window1Colors;
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Locate(17, 7);
  s.con.Print("Importing FILE_ID.DIZ or DESC.SDI description from:");
  s.con.SetColors(w.highlight.fg, w.highlight.bg);
  s.con.Locate(18, 7);
  s.con.Print(std::string(64, ' '));
  s.con.Locate(18, 7);
  s.con.Print(archivePath);
}

void ShowGrabbingLine(State& s, const std::string& member, const std::string& fileName) {
  const ColorSet& w = s.cfg.Window1Colors;
  s.con.SetColors(w.highlight.fg, w.highlight.bg);
  s.con.ShowCursor(false);
  s.con.Locate(19, 5);
  AdvanceSpinner(s);
  s.con.Locate(19, 7);
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Print("Grabbing ");
  s.con.SetColors(w.highlight.fg, w.highlight.bg);
  s.con.Print(member);
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Print(" from ");
  s.con.SetColors(w.highlight.fg, w.highlight.bg);
  s.con.Print(FormatWithTemplate("\\          \\", {fileName}));
}

}  // namespace

bool IsPlainArchivePath(std::string_view path) {
  // A leading option sign would make the archiver read the path as an option.
  if (path.empty() || path.front() == '-' || path.front() == '/') return false;
  for (char c : path) {
    auto u = static_cast<unsigned char>(c);
    // Control characters and bytes from 127 up are refused along with the blank, so a name with an
    // accented letter gets no import.
    if (u <= ' ' || u >= 127) return false;
    if (std::string_view("<>|&^%\"*?;,=+[]").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  // Blank lines inside the text are kept, but a closing line feed adds none: "A", CR LF, CR LF,
  // "B", LF gives "A", "" and "B".
  while (!text.empty() && lines.size() < maxLines) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Without this break, end + 1 would wrap to 0 on a last line with no line feed, and that line
    // would be added again until maxLines.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void FillDescriptionFromLines(const std::vector<std::string>& lines, std::string& buffer) {
  if (buffer.size() < static_cast<std::size_t>(kDescriptionTextLength))
    buffer.resize(kDescriptionTextLength, ' ');
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kDescriptionLines);
       ++i) {
    std::string line = lines[i];
    if (i > 0 && (line.empty() || line[0] != '+')) line.insert(0, "+");
    // The added "+" counts toward the 45 characters, so a 45-character line that lacked one loses
    // its last character.
    line = line.substr(0, kDescriptionLineWidth);
    // Only the line's own length is replaced: "abc" as third line puts "+abc" at offsets 90-93,
    // and the rest of that row keeps what the buffer held, so the buffer must come in blank.
    buffer.replace(i * kDescriptionLineWidth, line.size(), line);
  }
}

void ImportArchiveDescription(State& s, const NewFileEntry& entry, const std::string& scanDirectory,
                              std::string& buffer) {
  const std::string fileName = TrimRight(entry.name);
  int slash = FindCharFromRight(scanDirectory, "\\", 1);
  // The slash position serves as a length, which keeps the backslash: "C:\UP\*.*" gives 6 and so
  // "C:\UP\" before the name.
  const std::string archivePath =
      (slash > 0 ? scanDirectory.substr(0, static_cast<std::size_t>(slash)) : std::string()) +
      fileName;
  const ArchiveKind kind = KindOfArchive(fileName);
  if (kind == ArchiveKind::none) return;
  if (FileExists(s.dos, archivePath) != 0) return;
  if (!IsPlainArchivePath(archivePath)) return;

  ShowImportLines(s, archivePath);
  const MemberRead member =
      ReadArchiveMember(kind, HostPathOf(s.dos, archivePath), kDescriptionMembers, s.scratchDir);
  if (member.name.empty()) {
    buffer.assign(buffer.size(), ' ');
  } else {
    ShowGrabbingLine(s, UpperCase(member.name), fileName);
    // After a read error the buffer stays as it came in, though the member's name has been shown.
    if (member.error == ArchiveError::none)
      FillDescriptionFromLines(SplitTextLines(member.bytes, kDescriptionLines), buffer);
  }
  s.con.Locate(1, 1);
  s.con.ShowCursor(false);
}
