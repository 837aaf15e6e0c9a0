// Taking a new archive's description from its FILE_ID.DIZ or DESC.SDI member,
// and the names shared with the archive document viewer.
//
// Member names come from uploaded archives: only a member stored under a
// plain file name (IsPlainFileName, viewer/plainname.h) is ever read, and ZIP
// and LZH members are read straight into memory, in one pass over the archive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/archive.h"  // ArchiveKind, KindOfArchive, the archive API
#include "viewer/plainname.h"  // IsPlainFileName, the rule for member names

struct State;
struct NewFileEntry;

// The description members, the one preferred first.
inline const std::vector<std::string> kDescriptionMembers = {"FILE_ID.DIZ", "DESC.SDI"};
// The documentation members the viewer offers.
inline const std::vector<std::string> kViewerPatterns = {"*.DOC", "*.TXT", "*.DIZ", "READ*.*"};
// The archiver listing file of the DOS program, which the viewer still removes.
inline constexpr const char* kListingFileName = "CVTEMP.FIL";

// True when a path could stand as one word in the archiver command lines of
// the DOS program (no blank, no redirection or other special character, no
// leading option sign). Other paths are taken as missing, as they were there.
bool IsPlainArchivePath(std::string_view path);

// Lines of a text (CR LF or LF line ends, a Ctrl+Z ends the text).
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines);

// Copies up to 11 member lines into a 512-character buffer: line 1 as it
// stands, lines 2-11 with a "+" in front unless they have one, 45 characters each.
void FillDescriptionFromLines(const std::vector<std::string>& lines, std::string& buffer);

// Imports the description of a new file found in scanDirectory into buffer
// (512 characters, blank on entry; stays blank when nothing is imported).
// Draws its progress lines on rows 17-19 of the caller's window.
void ImportArchiveDescription(State& s, const NewFileEntry& entry, const std::string& scanDirectory,
                              std::string& buffer);
