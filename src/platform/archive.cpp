#include "platform/archive.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/archive_readers.h"
#include "platform/drives.h"
#include "platform/host_files.h"
#include "platform/text.h"

namespace {

using archive_detail::Step;

// A bound on the members of one archive, far above any real one, so that a
// reader that keeps finding members in junk still comes to an end.
constexpr std::size_t kMemberCountLimit = 1 << 20;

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
  explicit MemberChooser(const std::vector<std::string>& wanted) : wanted_(wanted) {}

  // True when the member of this stored name is to be read now: it is
  // wanted, and its name ranks no lower than that of the member held.
  bool Wants(std::string_view stored) {
    const std::string upper = UpperAscii(stored);
    auto it = std::find(wanted_.begin(), wanted_.end(), upper);
    if (it == wanted_.end() || !IsWantableName(*it)) return false;
    const auto rank = static_cast<std::size_t>(it - wanted_.begin());
    if (rank > held_) return false;
    held_ = rank;
    return true;
  }
  // The most wanted name was met: nothing later can replace it.
  bool Done() const { return held_ == 0; }
  void Keep(MemberRead read) { result_ = std::move(read); }
  MemberRead Result() && { return std::move(result_); }

 private:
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
ArchiveListing ListMembers(const std::string& hostPath) {
  ArchiveListing listing;
  Reader reader;
  if (!reader.Open(hostPath)) {
    listing.error = ArchiveError::cannotOpen;
    return listing;
  }
  std::string name;
  for (std::size_t seen = 0; seen < kMemberCountLimit; ++seen) {
    const Step step = reader.Next(name);
    if (step == Step::end) return listing;
    if (step == Step::damaged) break;
    if (step == Step::member) listing.names.push_back(name);
  }
  listing.error = ArchiveError::damaged;
  return listing;
}

template <class Reader>
MemberRead ReadChosenMember(const std::string& hostPath, const std::vector<std::string>& wanted) {
  Reader reader;
  if (!reader.Open(hostPath)) return MemberRead{"", "", ArchiveError::cannotOpen};
  MemberChooser chooser(wanted);
  std::string name;
  for (std::size_t seen = 0; seen < kMemberCountLimit && !chooser.Done(); ++seen) {
    const Step step = reader.Next(name);
    if (step == Step::end || step == Step::damaged) break;
    if (step != Step::member || !chooser.Wants(name)) continue;
    MemberRead read{name, "", ArchiveError::none};
    read.error = reader.Read(read.bytes);
    if (read.error != ArchiveError::none) read.bytes.clear();
    chooser.Keep(std::move(read));
  }
  return std::move(chooser).Result();
}

// ARJ: the listing from arj first, then the chosen member from a second run.
MemberRead ReadArjMember(const std::string& hostPath, const std::vector<std::string>& wanted,
                         const std::string& scratchDir) {
  const ArchiveListing listing = archive_detail::ListArj(hostPath, scratchDir);
  MemberChooser chooser(wanted);
  std::string chosen;
  for (const std::string& name : listing.names) {
    if (chooser.Done()) break;
    if (chooser.Wants(name)) chosen = name;
  }
  if (chosen.empty())
    return MemberRead{"", "",
                      listing.error == ArchiveError::none ? ArchiveError::notFound : listing.error};
  return archive_detail::ExtractArj(hostPath, chosen, scratchDir);
}

}  // namespace

ArchiveKind KindOfArchive(std::string_view name) {
  if (name.size() < 3) return ArchiveKind::none;
  const std::string ext = UpperAscii(name.substr(name.size() - 3));
  if (ext == "ARJ") return ArchiveKind::arj;
  if (ext == "ZIP") return ArchiveKind::zip;
  if (ext == "LZH") return ArchiveKind::lzh;
  return ArchiveKind::none;
}

ArchiveListing ListArchive(ArchiveKind kind, const std::string& hostPath,
                           const std::string& scratchDir) {
  switch (kind) {
    case ArchiveKind::zip:
      return ListMembers<archive_detail::ZipReader>(hostPath);
    case ArchiveKind::lzh:
      return ListMembers<archive_detail::LzhReader>(hostPath);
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
      return ReadChosenMember<archive_detail::ZipReader>(hostPath, wanted);
    case ArchiveKind::lzh:
      return ReadChosenMember<archive_detail::LzhReader>(hostPath, wanted);
    case ArchiveKind::arj:
      if (!IsPlainFile(hostPath)) return MemberRead{"", "", ArchiveError::cannotOpen};
      return ReadArjMember(hostPath, wanted, scratchDir);
    case ArchiveKind::none:
      break;
  }
  return MemberRead{"", "", ArchiveError::damaged};
}

bool ArjInstalled() {
  return !archive_detail::ArjProgram().empty();
}
