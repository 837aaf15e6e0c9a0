// Taking a new archive's description from its FILE_ID.DIZ or DESC.SDI member,
// and the archiver command lines shared with the archive document viewer.
//
// Member names come from uploaded archives: a name is used in a command line
// or as a file name only when IsPlainFileName (viewer/plainname.h) accepts it, and members are
// extracted only into the private scratch directory, which is emptied again
// before the call returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/plainname.h"  // IsPlainFileName, the rule for member names

struct State;
struct NewFileEntry;

enum class ArchiveKind { none, arj, zip, lzh };
// Which set of command lines: the description import or the document viewer.
enum class ArchiverUse { description, viewer };

inline constexpr std::string_view kDescriptionPatterns = " FILE_ID.DIZ DESC.SDI ";
inline constexpr std::string_view kViewerPatterns = " *.DOC *.TXT *.DIZ READ*.* ";
inline constexpr const char* kListingFileName = "CVTEMP.FIL";

// The kind from the last three characters of a file name, in any case.
ArchiveKind KindOfArchive(std::string_view name);

// True when a path can stand in a command line as one word without changing
// what the command does (no blank, no redirection or other special character).
bool IsSafeCommandPath(std::string_view path);

// The listing command: the patterns are inserted with their own blanks.
std::string ListingCommand(ArchiveKind kind, std::string_view archivePath,
                           std::string_view patterns, ArchiverUse use);
// The extraction command of one member.
std::string ExtractionCommand(ArchiveKind kind, std::string_view archivePath,
                              std::string_view member, ArchiverUse use);

// The description member named by a listing: the first plain FILE_ID.DIZ,
// otherwise the last plain DESC.SDI; "" when there is none.
std::string ChooseDescriptionMember(const std::vector<std::string>& listingLines);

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
