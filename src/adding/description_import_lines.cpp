/*
 * Fills a new file's description buffer from the archive it belongs to and shows the progress of
 * that on rows 17 to 19. ImportArchiveDescription finds the source first, draws the archive path,
 * reads the description, and names the member once one was found.
 */
#include "adding/description_import_lines.h"

#include "console/main_screen.h"
#include "console/state.h"
#include "jobs/adding/archive_description.h"
#include "platform/template.h"
#include "store/records.h"

namespace {

void ShowImportLines(State& s, const std::string& archivePath) {
  const ColorSet& w = s.cfg.Window1Colors;
  s.con.SetColors(w.normal.fg, w.normal.bg);
  s.con.Locate(17, 7);
  s.con.Print("Importing FILE_ID.DIZ or DESC.SDI description from:");
  s.con.SetColors(w.highlight.fg, w.highlight.bg);
  s.con.Locate(18, 7);
  // Blanks 64 columns first, so a shorter path leaves no tail of the previous one.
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

void ImportArchiveDescription(State& s, const NewFileEntry& entry, const std::string& scanDirectory,
                              std::string& buffer) {
  const std::optional<DescriptionSource> source =
      DescriptionSourceOf(s.dos, scanDirectory, entry.name);
  // Without a source neither the screen nor the buffer is touched.
  if (!source) return;
  ShowImportLines(s, source->archivePath);
  const ImportedDescription imported = ReadArchiveDescription(s.dos, *source, s.scratchDir);
  if (imported.member.empty()) {
    // Blanks at the present size, so the buffer keeps its length.
    buffer.assign(buffer.size(), ' ');
  } else {
    ShowGrabbingLine(s, imported.member, source->fileName);
    // A member that was found but not read leaves the buffer as it was.
    if (imported.read) buffer = imported.description;
  }
  s.con.Locate(1, 1);
  s.con.ShowCursor(false);
}
