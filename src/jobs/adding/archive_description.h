// Taking a new archive's description from its FILE_ID.DIZ or DESC.SDI member.
//
// Member names come from uploaded archives: only a member stored under a
// plain file name (IsPlainFileName, fsys/plain_name.h) is ever read, and
// members of every kind but ARJ are read straight into memory, in one pass
// over the archive (platform/archive.h). Nothing here draws or asks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/drives.h"

// The description members, the one preferred first. FILE_ID.ANS is the ANSI
// form of FILE_ID.DIZ: its colour codes are dropped with the other escape
// sequences, its CP437 text kept.
inline const std::vector<std::string> kDescriptionMembers = {"FILE_ID.DIZ", "DESC.SDI",
                                                             "FILE_ID.ANS"};

// True when a path could stand as one word in the archiver command lines of
// the DOS program (no blank, no redirection or other special character, no
// leading option sign). Other paths are taken as missing, as they were there.
bool IsPlainArchivePath(std::string_view path);

// Lines of a text (CR LF or LF line ends, a Ctrl+Z ends the text).
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines);

// Copies up to 11 member lines into a 512-character buffer: line 1 as it
// stands, lines 2-11 with a "+" in front unless they have one, 45 characters each.
void FillDescriptionFromLines(const std::vector<std::string>& lines, std::string& buffer);

// The archive a new file's description can come from.
struct DescriptionSource {
  ArchiveKind kind = ArchiveKind::none;
  std::string archivePath;  // DOS path: the scan directory and the name
  std::string fileName;     // the name without trailing blanks
  // The archive's host path as DescriptionSourceOf found it (resolved once
  // for the whole import of its description); "" to resolve archivePath.
  std::string hostPath = "";
};

// The source for a file of the scan directory (ending with a backslash),
// its kind told by its first bytes (KindOfArchiveFile); nullopt when neither
// they nor the name show an archive, the file is missing, or its path is not
// plain.
std::optional<DescriptionSource> DescriptionSourceOf(DosSystem& dos,
                                                     const std::string& scanDirectory,
                                                     const std::string& name);

struct ImportedDescription {
  std::string member;         // the member chosen, in upper case; "" when the archive has none
  bool read = false;          // its bytes were read and the description filled
  bool noArjProgram = false;  // an ARJ archive, and the host has no arj to read it
  // An ARJ archive, and the scratch directory arj extracts into is gone
  // (a cleaner of /tmp removed it while the program ran).
  bool noScratchDirectory = false;
  ArchiveLimitHits limits;  // what the read met of the archive limits
  std::string description = std::string(512, ' ');
};

// Reads the description member of the source (the scratch directory is
// only used for ARJ, and left as it was).
ImportedDescription ReadArchiveDescription(const DosSystem& dos, const DescriptionSource& source,
                                           const std::string& scratchDir);
