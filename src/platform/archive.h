// Archives as values: the member list of a ZIP, 7z, RAR, tar (plain or
// compressed by gzip, bzip2 or xz), LZH or ARJ archive, and the bytes of one
// member. ZIP, 7z, RAR and tar are read in-process with libarchive, LZH with
// liblhasa (it reads the Amiga, OS-9, Atari and X68000 header kinds too);
// ARJ goes to the host arj program, started with an argument vector (never a
// shell) in a private directory below the scratch directory.
//
// Nothing here writes outside that private directory, which is removed again
// before a call returns; the other archives' members are read straight into
// memory.
// A missing or failing archiver gives no members, which callers treat as
// "nothing found".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// tar stands for tar archives plain or compressed by gzip, bzip2 or xz.
enum class ArchiveKind { none, arj, zip, lzh, sevenZip, rar, tar };

// The kind from a file name's extension, in any case: ZIP, LZH, ARJ, 7Z,
// RAR, TAR, TGZ, GZ, BZ2, TBZ, XZ and TXZ.
ArchiveKind KindOfArchive(std::string_view name);

// The kind a file's first bytes show (their signatures: ZIP, 7z, RAR, gzip,
// bzip2, xz, tar, LZH, ARJ), whatever its name; by its name (KindOfArchive)
// only where they show none or the file cannot be opened as a regular file
// (no FIFO is waited on, no link followed).
ArchiveKind KindOfArchiveFile(const std::string& hostPath, std::string_view name);

// A member is read only up to this size, whatever the archive claims.
inline constexpr std::size_t kArchiveMemberLimit = 1 << 20;

// The name a stored member is wanted under: its stored name at the root; for
// 7z, RAR and tar, whose releases often hold everything in one folder, also
// the name after one leading folder ("./" counts as the root). "" for a
// member deeper than that.
std::string PlacedMemberName(ArchiveKind kind, std::string_view stored);

// The limits a read of an archive met, for its caller to report.
struct ArchiveLimitHits {
  bool memberCut = false;       // the member read was longer than kArchiveMemberLimit
  bool tooManyMembers = false;  // the pass stopped at its bound on members
  std::string tooDeep;          // the first wanted name met too deep in folders, as stored

  bool Any() const { return memberCut || tooManyMembers || !tooDeep.empty(); }
};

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
  ArchiveLimitHits limits;
};

// Reads, in one pass over the archive, the member chosen by wanted: names of
// the 8.3 form in upper case, most wanted first. A member is wanted when its
// placed name (PlacedMemberName), in upper case, is one of them (so a ZIP,
// LZH or ARJ member in a folder never is). The first member of wanted[0] ends the pass; otherwise
// the pass goes to the end and reads the last member of the earliest name it met. A member whose
// bytes cannot be read is still the one chosen, with the error.
MemberRead ReadArchiveMember(ArchiveKind kind, const std::string& hostPath,
                             const std::vector<std::string>& wanted, const std::string& scratchDir);
