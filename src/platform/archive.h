// Archives as values: the member list of a ZIP, LZH or ARJ archive, and the
// bytes of one member. ZIP is read in-process with libarchive, LZH with
// liblhasa (it reads the Amiga, OS-9, Atari and X68000 header kinds too);
// ARJ goes to the host arj program, started with an argument vector (never a
// shell) in a private directory below the scratch directory.
//
// Nothing here writes outside that private directory, which is removed again
// before a call returns; ZIP and LZH members are read straight into memory.
// A missing or failing archiver gives no members, which callers treat as
// "nothing found".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class ArchiveKind { none, arj, zip, lzh };

// The kind from the last three characters of a file name, in any case.
ArchiveKind KindOfArchive(std::string_view name);

// A member is read only up to this size, whatever the archive claims.
inline constexpr std::size_t kArchiveMemberLimit = 1 << 20;

enum class ArchiveError {
  none,
  cannotOpen,  // the file is missing or cannot be read
  damaged,     // not an archive of its kind, or damaged: what came before is kept
  noArchiver,  // the host arj is missing, failed to start or was stopped
  notFound,    // no member of a wanted name
  unreadable,  // encrypted, an unknown method, damaged data or too large for arj
};

// True when the host arj program is there to read ARJ archives (see
// archive_readers.h for where it is looked for).
bool ArjInstalled();

// The names of an archive's regular members (folders and links left out), as
// stored: paths included, in their own case. After an error, the members
// listed before it.
struct ArchiveListing {
  std::vector<std::string> names;
  ArchiveError error = ArchiveError::none;
};

ArchiveListing ListArchive(ArchiveKind kind, const std::string& hostPath,
                           const std::string& scratchDir);

// One member read from an archive: its name as stored ("" when none was
// wanted), its first kArchiveMemberLimit bytes when error is none.
struct MemberRead {
  std::string name;
  std::string bytes;
  ArchiveError error = ArchiveError::notFound;
};

// Reads, in one pass over the archive, the member chosen by wanted: names of
// the 8.3 form in upper case, most wanted first. A member is wanted when its
// stored name, in upper case, is one of them (so a member in a folder never
// is). The first member of wanted[0] ends the pass; otherwise the pass goes
// to the end and reads the last member of the earliest name it met. A member
// whose bytes cannot be read is still the one chosen, with the error.
MemberRead ReadArchiveMember(ArchiveKind kind, const std::string& hostPath,
                             const std::vector<std::string>& wanted, const std::string& scratchDir);
