#include "lists/catalogue_list.h"

#include <array>
#include <string_view>

#include "console/buffers.h"
#include "console/state.h"
#include "console/template.h"
#include "console/windows.h"
#include "lists/cdrom_question.h"
#include "lists/freq_directories.h"
#include "lists/list_layout.h"
#include "lists/list_output.h"
#include "platform/cp437.h"
#include "store/datafile.h"
#include "store/records.h"

namespace {

struct KindTexts {
  std::string_view title;
  std::array<std::string_view, 3> progress;
  int configItem;
  std::string_view description;  // for error messages
};

const KindTexts& TextsOf(ListKind kind) {
  static const std::array<KindTexts, 3> kTexts = {{
      {"Corvantile * All Files List",
       {"              -----> ", "Creating All Files List", " <-----             "},
       4,
       "all-files list"},
      {"Corvantile * On-Line Files List",
       {"            -----> ", "Creating On-Line Files List", " <-----            "},
       5,
       "on-line list"},
      {"Corvantile * Off-Line Files List",
       {"            -----> ", "Creating Off-Line Files List", " <-----           "},
       6,
       "off-line list"},
  }};
  return kTexts[static_cast<int>(kind)];
}

bool IsListedBy(ListKind kind, char availability) {
  switch (kind) {
    case ListKind::OnLine:
      return availability == '+' || availability == '@';
    case ListKind::OffLine:
      return availability == '-' || availability == '@';
    default:
      return true;
  }
}

void AppendListHeader(State& s, std::string& out, std::string_view title) {
  std::int64_t indent = RoundHalfEven(79 - static_cast<std::int64_t>(title.size()), 2);
  AppendLine(out, std::string(static_cast<std::size_t>(indent), ' ') + std::string(title));
  AppendNameBox(s, out, "");
}

void AppendAreaHeader(State& s, std::string& out, int area) {
  AppendAreaFrame(s, out, "", s.currentArea.description, s.lists.areaTotals[area]);
  bool requestable = IsFileRequestable(s, s.area.Text(AreaField::filesPath));
  const std::string& note = s.cfg.item[requestable ? 9 : 10];
  AppendLine(out, std::string(8, ' ') + PadRight(note, 64));
  AppendLine(out, std::string(79, ' '));
}

void AppendFileEntry(std::string& out, const ListedFile& file) {
  AppendLine(
      out, FormatWithTemplate(
               "\\      \\ \\          \\ ####### \\                                           \\",
               {AvailabilityText(file.availability), std::string(file.name),
                std::int64_t{file.size}, std::string(DescriptionLine(file.description, 1))}));
  for (int k = 2; k <= kDescriptionLines; ++k) {
    std::string_view line = DescriptionLine(file.description, k);
    if (!HasLine(file, k)) continue;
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

void ShowProgressMessage(State& s, const KindTexts& texts) {
  Console& con = s.con;
  const ColorSet& w2 = s.cfg.Window2Colors;
  con.SetColors(w2.highlight.fg, w2.highlight.bg);
  con.Beep();
  con.Locate(12, 9);
  con.ShowCursor(false);
  const std::array<const ColorPair*, 3> colors = {&w2.normal, &w2.highlight, &w2.normal};
  for (int i = 0; i < 3; ++i) {
    con.SetColors(colors[i]->fg, colors[i]->bg);
    con.Print(texts.progress[i]);
  }
  con.NewLine();
}

// The list's name from its configuration item; empty with an error window
// when the name is unset or names anything but a file in the start-up
// directory.
std::string ListFileName(State& s, const KindTexts& texts) {
  std::string name = TrimRight(s.cfg.item[texts.configItem]);
  if (name.empty()) {
    ShowListError(s, "No file name is set for the " + std::string(texts.description) + ".",
                  "The list was not written.");
    return "";
  }
  if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") {
    ShowListError(s, "The " + std::string(texts.description) + " name " + name,
                  "is not a plain file name. The list was not written.");
    return "";
  }
  return name;
}

// Writes the complete text of the list (CP437, CR LF) into the file.
void WriteCatalogueList(State& s, ListKind kind, ReplacementFile& file) {
  const KindTexts& texts = TextsOf(kind);
  std::string& out = file.buffer();
  for (int a = 1; a <= s.db.areaCount; ++a) {
    ReadArea(s, a);
    LoadCurrentArea(s);
    if (a == 1) AppendListHeader(s, out, texts.title);
    AppendAreaHeader(s, out, a);
    if (IsCdRomArea(s.currentArea.cdRom) && !s.lists.includeCdRomFiles) {
      AppendLine(out, "* CD-ROM Area Files Not Listed");
    } else {
      for (std::int32_t n : FilesOfArea(s.lists.db, a)) {
        ListedFile entry = FileAt(s.lists.db, n);
        if (IsListedBy(kind, entry.availability)) AppendFileEntry(out, entry);
        file.FlushIfFull();
      }
    }
    AppendLine(out, std::string(79, ' '));
  }
  AppendTotalsBox(out, s.lists.grandTotals);
}

}  // namespace

void MakeCatalogueList(State& s, ListKind kind) {
  const KindTexts& texts = TextsOf(kind);
  LoadFreqDirectories(s);
  const ColorPair& normal = s.cfg.Window2Colors.normal;
  DrawWindow(s.con, 10, 7, 68, 5, normal.fg, normal.bg, kSingleFrame, 0, 3);
  s.con.SetPages(0, 0);
  AskAboutCdRomFiles(s);
  ShowProgressMessage(s, texts);
  std::string name = ListFileName(s, texts);
  if (name.empty()) return;
  const std::string path = s.HomePath() + name;
  ReplacementFile file;
  if (!OpenListFile(s, path, file)) return;
  WriteCatalogueList(s, kind, file);
  CommitListFile(s, path, file);
}
