#include "editor/descimport.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "console/main_screen.h"
#include "console/state.h"
#include "fsys/fsys.h"
#include "platform/command.h"
#include "platform/cp437.h"
#include "platform/template.h"
#include "store/datafile.h"
#include "store/records.h"

namespace {

// A member is read only up to this size, whatever the archive claims.
constexpr std::size_t kMemberReadLimit = 1 << 20;
// A listing names a handful of members; anything beyond this is not read.
constexpr std::size_t kListingReadLimit = 4 << 20;

std::string ReadHostFile(const std::string& hostPath, std::size_t limit) {
  std::string bytes;
  ReadWholeHostFile(hostPath, bytes, limit);
  return bytes;
}

// The host path of an extracted member: its own name, or the one file of the
// scratch directory whose name matches it apart from case.
std::string ExtractedMemberPath(const std::string& scratchDir, const std::string& member) {
  std::error_code ec;
  std::string exact = scratchDir + "/" + member;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (const auto& e : std::filesystem::directory_iterator(scratchDir, ec)) {
    std::string name = e.path().filename().string();
    if (strcasecmp(name.c_str(), member.c_str()) == 0 && e.is_regular_file(ec))
      return e.path().string();
  }
  return "";
}

// Leaves the scratch directory as empty as it was before the extraction.
void EmptyScratchDirectory(const std::string& scratchDir) {
  std::error_code ec;
  if (scratchDir.empty()) return;
  for (const auto& e : std::filesystem::directory_iterator(scratchDir, ec)) {
    std::error_code removeError;
    std::filesystem::remove_all(e.path(), removeError);
  }
}

// Creates the listing file empty and deletes it.
void RemoveListingFile(State& s) {
  std::string host = HostPathOf(s.dos, kListingFileName);
  if (!host.empty()) std::ofstream(host, std::ios::binary | std::ios::trunc);
  DeleteFile(s.dos, kListingFileName);
}

void RunHidden(State& s, const std::string& command, const std::string& workHost) {
  s.con.Locate(1, 1);
  s.con.ShowCursor(false);
  RunCommand(s.dos, command, workHost);
}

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

// Extracts the member into the scratch directory, reads its first lines and
// empties the scratch directory again.
void ExtractDescription(State& s, ArchiveKind kind, const std::string& archivePath,
                        const std::string& member, const std::string& fileName,
                        std::string& buffer) {
  ShowGrabbingLine(s, member, fileName);
  if (s.scratchDir.empty()) return;
  EmptyScratchDirectory(s.scratchDir);
  RunHidden(s, ExtractionCommand(kind, archivePath, member, ArchiverUse::description),
            s.scratchDir);
  std::string host = ExtractedMemberPath(s.scratchDir, member);
  if (!host.empty())
    FillDescriptionFromLines(
        SplitTextLines(ReadHostFile(host, kMemberReadLimit), kDescriptionLines), buffer);
  EmptyScratchDirectory(s.scratchDir);
}

}  // namespace

ArchiveKind KindOfArchive(std::string_view name) {
  if (name.size() < 3) return ArchiveKind::none;
  std::string ext(name.substr(name.size() - 3));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == "ARJ") return ArchiveKind::arj;
  if (ext == "ZIP") return ArchiveKind::zip;
  if (ext == "LZH") return ArchiveKind::lzh;
  return ArchiveKind::none;
}

bool IsSafeCommandPath(std::string_view path) {
  // A leading option sign would make the archiver read the path as an option.
  if (path.empty() || path.front() == '-' || path.front() == '/') return false;
  for (char c : path) {
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127) return false;
    if (std::string_view("<>|&^%\"*?;,=+[]").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string ListingCommand(ArchiveKind kind, std::string_view archivePath,
                           std::string_view patterns, ArchiverUse use) {
  std::string path(archivePath), pat(patterns);
  switch (kind) {
    case ArchiveKind::arj:
      return (use == ArchiverUse::description ? "ARJ v -& -jv " : "ARJ v -jv ") + path + pat +
             ">CVTEMP.FIL";
    case ArchiveKind::zip:
      return "PKUNZIP " + path + pat + "-@CVTEMP.FIL >NUL";
    case ArchiveKind::lzh:
      return "LHA /l0 " + path + pat + ">CVTEMP.FIL";
    case ArchiveKind::none:
      break;
  }
  return "";
}

std::string ExtractionCommand(ArchiveKind kind, std::string_view archivePath,
                              std::string_view member, ArchiverUse use) {
  std::string tail = std::string(archivePath) + " " + std::string(member) + " >NUL";
  switch (kind) {
    case ArchiveKind::arj:
      return (use == ArchiverUse::description ? "ARJ e -& " : "ARJ e ") + tail;
    case ArchiveKind::zip:
      return "PKUNZIP " + tail;
    case ArchiveKind::lzh:
      return "LHA e " + tail;
    case ArchiveKind::none:
      break;
  }
  return "";
}

std::string ChooseDescriptionMember(const std::vector<std::string>& listingLines) {
  std::string member;
  auto candidate = [](const std::string& line) {
    std::size_t start = line.find_first_not_of(' ');
    std::string rest = start == std::string::npos ? "" : line.substr(start);
    return TrimRight(std::string_view(rest).substr(0, std::min<std::size_t>(12, rest.size())));
  };
  for (const std::string& line : listingLines) {
    if (line.find("DESC.SDI") != std::string::npos) {
      std::string name = candidate(line);
      if (IsPlainFileName(name)) member = name;
    }
    if (line.find("FILE_ID.DIZ") != std::string::npos) {
      std::string name = candidate(line);
      if (IsPlainFileName(name)) return name;
    }
  }
  return member;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  while (!text.empty() && lines.size() < maxLines) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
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
    line = line.substr(0, kDescriptionLineWidth);
    buffer.replace(i * kDescriptionLineWidth, line.size(), line);
  }
}

void ImportArchiveDescription(State& s, const NewFileEntry& entry, const std::string& scanDirectory,
                              std::string& buffer) {
  const std::string fileName = TrimRight(entry.name);
  int slash = FindCharFromRight(scanDirectory, "\\", 1);
  const std::string archivePath =
      (slash > 0 ? scanDirectory.substr(0, static_cast<std::size_t>(slash)) : std::string()) +
      fileName;
  const ArchiveKind kind = KindOfArchive(fileName);
  if (kind == ArchiveKind::none) return;
  if (FileExists(s.dos, archivePath) != 0) return;
  // A path that would split into several words or redirect output is never run.
  if (!IsSafeCommandPath(archivePath)) return;

  ShowImportLines(s, archivePath);
  RunHidden(s, ListingCommand(kind, archivePath, kDescriptionPatterns, ArchiverUse::description),
            s.scratchDir);
  std::string listingHost = HostPathOf(s.dos, kListingFileName);
  std::string member = listingHost.empty()
                           ? ""
                           : ChooseDescriptionMember(SplitTextLines(
                                 ReadHostFile(listingHost, kListingReadLimit), SIZE_MAX));
  if (!member.empty())
    ExtractDescription(s, kind, archivePath, member, fileName, buffer);
  else
    buffer.assign(buffer.size(), ' ');
  RemoveListingFile(s);
}
