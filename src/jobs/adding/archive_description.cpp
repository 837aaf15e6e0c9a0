/*
 * Finds the archive that a new file's description can come from and turns its description member
 * into fixed-width text. DescriptionSourceOf comes first: it settles the path, the host path and
 * the kind, or gives nullopt. ReadArchiveDescription takes that source, has one member read and
 * passes the bytes through SplitTextLines and FillDescriptionFromLines; its result tells by flags
 * and an empty member name how far it got.
 */
#include "jobs/adding/archive_description.h"

#include <sys/stat.h>

#include "fsys/fsys.h"
#include "platform/run_resources.h"
#include "platform/text.h"
#include "store/records.h"

bool IsPlainArchivePath(std::string_view path) {
  // A leading option sign would make the archiver read the path as an option.
  if (path.empty() || path.front() == '-' || path.front() == '/') return false;
  for (char c : path) {
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 127) return false;
    // Backslash and colon are let through, so C:\UP\X.ZIP is plain; a dash or slash is refused at
    // the front alone.
    if (std::string_view("<>|&^%\"*?;,=+[]").find(c) != std::string_view::npos) return false;
  }
  return true;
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
    // Without this stop, npos + 1 would wrap to 0, nothing would be removed, and the last line
    // would repeat up to maxLines.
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
    std::string line = StripTerminalControls(lines[i]);
    // Controls are stripped before this test, so a + behind a colour code is not doubled, and the
    // + goes in before the cut, so a 45-character second line loses its last character.
    if (i > 0 && (line.empty() || line[0] != '+')) line.insert(0, "+");
    line = line.substr(0, kDescriptionLineWidth);
    buffer.replace(i * kDescriptionLineWidth, line.size(), line);
  }
}

std::optional<DescriptionSource> DescriptionSourceOf(DosSystem& dos,
                                                     const std::string& scanDirectory,
                                                     const std::string& name) {
  DescriptionSource source;
  source.fileName = TrimRight(name);
  const int slash = FindCharFromRight(scanDirectory, "\\", 1);
  source.archivePath =
      (slash > 0 ? scanDirectory.substr(0, static_cast<std::size_t>(slash)) : std::string()) +
      source.fileName;
  if (!IsPlainArchivePath(source.archivePath)) return std::nullopt;
  // One resolution of the path for the test, the first bytes and the read.
  source.hostPath = HostPathOf(dos, source.archivePath);
  struct stat st;
  if (source.hostPath.empty() || stat(source.hostPath.c_str(), &st) != 0) return std::nullopt;
  source.kind = KindOfArchiveFile(source.hostPath, source.fileName);
  if (source.kind == ArchiveKind::none) return std::nullopt;
  return source;
}

ImportedDescription ReadArchiveDescription(const DosSystem& dos, const DescriptionSource& source,
                                           const std::string& scratchDir) {
  ImportedDescription imported;
  if (source.kind == ArchiveKind::arj && !ArjInstalled()) {
    imported.noArjProgram = true;
    return imported;
  }
  if (source.kind == ArchiveKind::arj && !ScratchDirectoryPresent(scratchDir)) {
    imported.noScratchDirectory = true;
    return imported;
  }
  const std::string host =
      source.hostPath.empty() ? HostPathOf(dos, source.archivePath) : source.hostPath;
  const MemberRead member = ReadArchiveMember(source.kind, host, kDescriptionMembers, scratchDir);
  // Copied before the early returns, so that a limit met is told even when no member was read.
  imported.limits = member.limits;
  if (member.name.empty()) return imported;
  // Named as it was wanted: a release folder's name is no part of it.
  imported.member = UpperCase(PlacedMemberName(source.kind, member.name));
  // A member found but not readable keeps its name, with read false and the description blank.
  if (member.error != ArchiveError::none) return imported;
  FillDescriptionFromLines(SplitTextLines(member.bytes, kDescriptionLines), imported.description);
  imported.read = true;
  return imported;
}
