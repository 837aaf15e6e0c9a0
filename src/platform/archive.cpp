#include "platform/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/archive_readers.h"
#include "platform/drives.h"
#include "platform/host_files.h"
#include "platform/text.h"

namespace {

using archive_detail::Step;

// A bound on the members of one archive, far above any real one, so that a
// reader that keeps finding members in junk still comes to an end.
std::size_t memberCountLimit = 1 << 20;

// The signatures read from an archive's start: tar's "ustar" lies at 257.
constexpr std::size_t kSignatureBytes = 263;

bool HasAt(std::string_view bytes, std::size_t at, std::string_view signature) {
  return bytes.size() >= at + signature.size() && bytes.substr(at, signature.size()) == signature;
}

// The signatures of the compressions a tar archive comes in: gzip, bzip2, xz.
constexpr std::string_view kGzipSignature("\x1f\x8b", 2);
constexpr std::string_view kBzip2Signature("BZh", 3);
constexpr std::string_view kXzSignature("\xfd\x37\x7a\x58\x5a\x00", 6);

// The kind the first bytes of a file show; none when they show no archive.
ArchiveKind KindOfSignature(std::string_view b) {
  using namespace std::string_view_literals;
  if (HasAt(b, 0, "PK\x03\x04"sv)) return ArchiveKind::zip;
  if (HasAt(b, 0, "7z\xbc\xaf\x27\x1c"sv)) return ArchiveKind::sevenZip;
  if (HasAt(b, 0, "Rar!\x1a\x07"sv)) return ArchiveKind::rar;
  if (HasAt(b, 0, kGzipSignature) || HasAt(b, 0, kBzip2Signature) || HasAt(b, 0, kXzSignature) ||
      HasAt(b, 257, "ustar"sv))
    return ArchiveKind::tar;
  if (HasAt(b, 2, "-lh"sv) && HasAt(b, 6, "-"sv)) return ArchiveKind::lzh;
  if (HasAt(b, 0, "\x60\xea"sv)) return ArchiveKind::arj;
  return ArchiveKind::none;
}

// The first bytes of a regular file; nullopt when it cannot be opened as one.
std::optional<std::string> FirstBytes(const std::string& hostPath) {
  int fd = -1;
  if (OpenRegularFile("", hostPath, LastLink::noLink, fd) != 0) return std::nullopt;
  std::string bytes(kSignatureBytes, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

// True for the kinds whose releases often keep everything in one folder.
bool TakesOneFolder(ArchiveKind kind) {
  return kind == ArchiveKind::sevenZip || kind == ArchiveKind::rar || kind == ArchiveKind::tar;
}

// The last part of a stored path, after a slash or a backslash.
std::string_view BaseName(std::string_view stored) {
  const std::size_t slash = stored.find_last_of("/\\");
  return slash == std::string_view::npos ? stored : stored.substr(slash + 1);
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Only 8.3 names may be wanted: never a path, a wildcard or an option sign.
bool IsWantableName(const std::string& name) {
  return !name.empty() && name[0] != '-' && UpperAscii(name) == name && IsValid83Name(name);
}

// Follows the choice rule of ReadArchiveMember over the members of one pass.
class MemberChooser {
 public:
  MemberChooser(ArchiveKind kind, const std::vector<std::string>& wanted)
      : kind_(kind), wanted_(wanted) {}

  // True when the member of this stored name is to be read now: it is
  // wanted, and its name ranks no lower than that of the member held. A
  // wanted name too deep in folders is noted in the limits.
  bool Wants(std::string_view stored) {
    const std::string placed = PlacedMemberName(kind_, stored);
    if (placed.empty()) {
      NoteTooDeep(stored);
      return false;
    }
    const std::string upper = UpperAscii(placed);
    auto it = std::find(wanted_.begin(), wanted_.end(), upper);
    if (it == wanted_.end() || !IsWantableName(*it)) return false;
    const auto rank = static_cast<std::size_t>(it - wanted_.begin());
    if (rank > held_) return false;
    held_ = rank;
    return true;
  }
  // The most wanted name was met: nothing later can replace it.
  bool Done() const { return held_ == 0; }
  void Keep(MemberRead read) {
    read.limits = result_.limits;
    result_ = std::move(read);
  }
  ArchiveLimitHits& Limits() { return result_.limits; }
  MemberRead Result() && { return std::move(result_); }

 private:
  void NoteTooDeep(std::string_view stored) {
    if (!result_.limits.tooDeep.empty()) return;
    const std::string base = UpperAscii(BaseName(stored));
    if (std::find(wanted_.begin(), wanted_.end(), base) != wanted_.end())
      result_.limits.tooDeep = std::string(stored);
  }

  ArchiveKind kind_;
  const std::vector<std::string>& wanted_;
  std::size_t held_ = static_cast<std::size_t>(-1);
  MemberRead result_;
};

// True when the path names a regular file itself (no link, no FIFO): arj
// is handed only such a path.
bool IsPlainFile(const std::string& hostPath) {
  int fd = -1;
  if (OpenRegularFile("", hostPath, LastLink::noLink, fd) != 0) return false;
  close(fd);
  return true;
}

template <class Reader>
ArchiveListing ListMembers(Reader&& reader, const std::string& hostPath) {
  ArchiveListing listing;
  if (!reader.Open(hostPath)) {
    listing.error = ArchiveError::cannotOpen;
    return listing;
  }
  std::string name;
  for (std::size_t seen = 0; seen < memberCountLimit; ++seen) {
    const Step step = reader.Next(name);
    if (step == Step::end) return listing;
    if (step == Step::damaged) break;
    if (step == Step::member) listing.names.push_back(name);
  }
  listing.error = ArchiveError::damaged;
  return listing;
}

template <class Reader>
MemberRead ReadChosenMember(Reader&& reader, ArchiveKind kind, const std::string& hostPath,
                            const std::vector<std::string>& wanted) {
  if (!reader.Open(hostPath)) return MemberRead{"", "", ArchiveError::cannotOpen, {}};
  MemberChooser chooser(kind, wanted);
  std::string name;
  std::size_t seen = 0;
  for (; seen < memberCountLimit && !chooser.Done(); ++seen) {
    const Step step = reader.Next(name);
    if (step == Step::end || step == Step::damaged) break;
    if (step != Step::member || !chooser.Wants(name)) continue;
    MemberRead read{name, "", ArchiveError::none, {}};
    bool cut = false;
    read.error = reader.Read(read.bytes, cut);
    if (read.error != ArchiveError::none) read.bytes.clear();
    chooser.Keep(std::move(read));
    chooser.Limits().memberCut = cut;
  }
  if (seen == memberCountLimit) chooser.Limits().tooManyMembers = true;
  return std::move(chooser).Result();
}

// ARJ: the listing from arj first, then the chosen member from a second run.
MemberRead ReadArjMember(const std::string& hostPath, const std::vector<std::string>& wanted,
                         const std::string& scratchDir) {
  const ArchiveListing listing = archive_detail::ListArj(hostPath, scratchDir);
  MemberChooser chooser(ArchiveKind::arj, wanted);
  std::string chosen;
  for (const std::string& name : listing.names) {
    if (chooser.Done()) break;
    if (chooser.Wants(name)) chosen = name;
  }
  ArchiveLimitHits limits = chooser.Limits();
  if (chosen.empty())
    return MemberRead{"", "",
                      listing.error == ArchiveError::none ? ArchiveError::notFound : listing.error,
                      limits};
  MemberRead read = archive_detail::ExtractArj(hostPath, chosen, scratchDir);
  read.limits = limits;
  return read;
}

}  // namespace

ArchiveKind KindOfArchive(std::string_view name) {
  name = BaseName(name);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return ArchiveKind::none;
  const std::string ext = UpperAscii(name.substr(dot + 1));
  if (ext == "ARJ") return ArchiveKind::arj;
  if (ext == "ZIP") return ArchiveKind::zip;
  if (ext == "LZH") return ArchiveKind::lzh;
  if (ext == "7Z") return ArchiveKind::sevenZip;
  if (ext == "RAR") return ArchiveKind::rar;
  for (const char* tar : {"TAR", "TGZ", "GZ", "BZ2", "TBZ", "XZ", "TXZ"})
    if (ext == tar) return ArchiveKind::tar;
  return ArchiveKind::none;
}

ArchiveKind KindOfArchiveFile(const std::string& hostPath, std::string_view name) {
  const std::optional<std::string> first = FirstBytes(hostPath);
  const ArchiveKind shown = first ? KindOfSignature(*first) : ArchiveKind::none;
  return shown != ArchiveKind::none ? shown : KindOfArchive(name);
}

std::string PlacedMemberName(ArchiveKind kind, std::string_view stored) {
  const bool folders = TakesOneFolder(kind);
  if (folders && stored.starts_with("./")) stored.remove_prefix(2);
  const std::size_t slash = stored.find('/');
  if (slash == std::string_view::npos) return std::string(stored);
  if (!folders || slash == 0) return "";
  const std::string_view folder = stored.substr(0, slash), rest = stored.substr(slash + 1);
  if (folder == "." || folder == ".." || rest.find('/') != std::string_view::npos) return "";
  return std::string(rest);
}

ArchiveListing ListArchive(ArchiveKind kind, const std::string& hostPath,
                           const std::string& scratchDir) {
  switch (kind) {
    case ArchiveKind::zip:
    case ArchiveKind::sevenZip:
    case ArchiveKind::rar:
    case ArchiveKind::tar:
      return ListMembers(archive_detail::LibarchiveReader(kind), hostPath);
    case ArchiveKind::lzh:
      return ListMembers(archive_detail::LzhReader(), hostPath);
    case ArchiveKind::arj:
      if (!IsPlainFile(hostPath)) return ArchiveListing{{}, ArchiveError::cannotOpen};
      return archive_detail::ListArj(hostPath, scratchDir);
    case ArchiveKind::none:
      break;
  }
  return ArchiveListing{{}, ArchiveError::damaged};
}

MemberRead ReadArchiveMember(ArchiveKind kind, const std::string& hostPath,
                             const std::vector<std::string>& wanted,
                             const std::string& scratchDir) {
  switch (kind) {
    case ArchiveKind::zip:
    case ArchiveKind::sevenZip:
    case ArchiveKind::rar:
    case ArchiveKind::tar:
      return ReadChosenMember(archive_detail::LibarchiveReader(kind), kind, hostPath, wanted);
    case ArchiveKind::lzh:
      return ReadChosenMember(archive_detail::LzhReader(), kind, hostPath, wanted);
    case ArchiveKind::arj:
      if (!IsPlainFile(hostPath)) return MemberRead{"", "", ArchiveError::cannotOpen, {}};
      return ReadArjMember(hostPath, wanted, scratchDir);
    case ArchiveKind::none:
      break;
  }
  return MemberRead{"", "", ArchiveError::damaged, {}};
}

void archive_detail::SetMemberCountLimit(std::size_t limit) {
  memberCountLimit = limit;
}

bool ArjInstalled() {
  return !archive_detail::ArjProgram().empty();
}
