/*
 * Maps drive letters onto host directories and turns DOS paths into host paths. The roots are set
 * first, and the current drive and directory are then chosen by comparing the working directory
 * with them. Each later look-up splits its path into components, puts the drive's current
 * directory in front of a relative one, finds the host spelling and, in most callers, tests the
 * result against the drive's root. The name and wildcard checks at the end work on text alone.
 */
#include "platform/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/host_files.h"
#include "platform/text.h"

namespace {

// A lone "/" is kept, because Join and the root comparisons look for exactly that text, and an
// empty root would mean that the drive does not exist.
std::string StripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone; where it leads is judged later by LiesBeneath.
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The host spelling of one component inside a host directory: an exact match
// first, then the upper- and lower-case spellings, then a case-insensitive scan.
std::string HostComponent(const std::string& dir, const std::string& name) {
  if (Exists(Join(dir, name))) return name;
  std::string up = UpperCase(name);
  if (up != name && Exists(Join(dir, up))) return up;
  std::string low = name;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (low != name && Exists(Join(dir, low))) return low;
  // Without a match, or when the directory cannot be opened, the given spelling stands, which lets
  // a path name something yet to be created. Of several names differing only in case, the first
  // that readdir returns is taken.
  std::string found = name;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (EqualsIgnoreCase(e->d_name, name)) {
        found = e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

int DriveIndex(char letter) {
  int c = std::toupper(static_cast<unsigned char>(letter));
  return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// Splits a DOS directory text into components, honouring "." and "..", never
// climbing above the root. Returns false when a ".." met the root.
bool AppendComponents(std::vector<std::string>& parts, std::string_view path) {
  std::string part;
  bool belowRoot = true;
  auto flush = [&] {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      // A ".." at the root is reported but otherwise ignored: from {A}, "..\..\B" removes A, meets
      // the root, and still ends as {B} with a false result.
      if (parts.empty()) belowRoot = false;
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return belowRoot;
}

}  // namespace

void MapDrive(DosSystem& dos, char letter, const std::string& hostDirectory) {
  int d = DriveIndex(letter);
  if (d < 0) return;
  char resolved[PATH_MAX];
  // SetCurrentFromHost compares roots as text with a real path, so links in a root are resolved
  // here. A directory that realpath cannot resolve is stored as given.
  std::string root = realpath(hostDirectory.c_str(), resolved) ? resolved : hostDirectory;
  dos.roots[d] = StripTrailingSlash(root);
  dos.currentDir[d].clear();
}

bool SetCurrentFromHost(DosSystem& dos, const std::string& hostDirectory) {
  char resolved[PATH_MAX];
  if (!realpath(hostDirectory.c_str(), resolved)) return false;
  const std::string cwd = resolved;
  int best = -1;
  std::size_t bestLength = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = dos.roots[d];
    if (root.empty()) continue;
    // The character after the root must be a slash, so that /srv/a holds /srv/a/x but not /srv/ab.
    bool inside = cwd == root || root == "/" ||
                  (cwd.size() > root.size() && cwd.compare(0, root.size(), root) == 0 &&
                   cwd[root.size()] == '/');
    // When drives are nested, the longest root wins: with C: on / and D: on /srv/bbs, the
    // directory /srv/bbs/files belongs to D:. Of equal roots, the first letter is kept.
    if (inside && (best < 0 || root.size() > bestLength)) best = d, bestLength = root.size();
  }
  if (best < 0) return false;
  // For /srv/bbs/files below /srv/bbs this leaves "/files", then "files", and finally "FILES" as
  // the drive's current directory.
  std::string rest = cwd.substr(dos.roots[best] == "/" ? 1 : dos.roots[best].size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  for (char& c : rest)
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dos.currentDrive = best;
  dos.currentDir[best] = rest;
  return true;
}

bool InitDrivesFromEnvironment(DosSystem& dos, std::string& error) {
  for (int d = 0; d < 26; ++d) {
    std::string var = std::string("CORVANTILE_DRIVE_") + static_cast<char>('A' + d);
    const char* value = std::getenv(var.c_str());
    if (value && *value) {
      struct stat st;
      if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = var + " names " + value + ", which is not a directory.";
        return false;
      }
      MapDrive(dos, static_cast<char>('A' + d), value);
    } else if (d == 2) {
      MapDrive(dos, 'C', "/");
    }
  }
  char cwd[PATH_MAX];
  // Every drive has to be mapped by now, since the current one is chosen by comparing all the
  // roots.
  if (!getcwd(cwd, sizeof cwd) || !SetCurrentFromHost(dos, cwd)) {
    error = "The working directory lies outside every drive (set CORVANTILE_DRIVE_C).";
    return false;
  }
  return true;
}

namespace {

// The drive of a DOS path and its components below the drive's root; false
// when the drive does not exist. climbed tells whether a ".." met the root.
bool SplitDosPath(const DosSystem& dos, std::string_view dosPath, int& drive,
                  std::vector<std::string>& parts, bool& climbed) {
  drive = dos.currentDrive;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    drive = DriveIndex(dosPath[0]);
    dosPath.remove_prefix(2);
  }
  if (!dos.DriveExists(drive)) return false;
  bool absolute = !dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/');
  climbed = false;
  // A relative path starts from the current directory of its own drive: with D: in FILES,
  // "D:SUB\X" gives FILES, SUB, X, while "D:\SUB\X" gives only SUB, X.
  if (!absolute && !AppendComponents(parts, dos.currentDir[drive])) climbed = true;
  if (!AppendComponents(parts, dosPath)) climbed = true;
  return true;
}

// The host path of a DOS path, links not yet checked.
std::optional<ResolvedPath> ResolveOnHost(const DosSystem& dos, std::string_view dosPath) {
  int drive = 0;
  std::vector<std::string> parts;
  bool climbed = false;
  if (!SplitDosPath(dos, dosPath, drive, parts, climbed)) return std::nullopt;
  std::string host = dos.roots[drive];
  // Most paths exist as spelled: one look-up confirms them, and an exact match
  // of every component is what the walk below would choose anyway.
  std::string exact = host;
  for (const std::string& part : parts) exact = Join(exact, part);
  if (Exists(exact)) return ResolvedPath{drive, exact};
  bool missing = false;
  for (const std::string& part : parts) {
    // Below a missing component nothing can exist, so the remaining names are taken as given
    // without searching the host.
    std::string name = missing ? part : HostComponent(host, part);
    host = Join(host, name);
    if (!missing && !Exists(host)) missing = true;
  }
  return ResolvedPath{drive, host};
}

}  // namespace

// A resolved path only when it stays inside its drive with symbolic links
// followed: a directory link in an area that points elsewhere on the host
// leads nowhere.
std::optional<ResolvedPath> ResolveDosPath(const DosSystem& dos, std::string_view dosPath) {
  std::optional<ResolvedPath> resolved = ResolveOnHost(dos, dosPath);
  if (resolved && !LiesBeneath(dos.roots[resolved->drive], resolved->host)) return std::nullopt;
  return resolved;
}

std::optional<ResolvedPath> ResolveDosName(const DosSystem& dos, std::string_view dosPath) {
  std::optional<ResolvedPath> resolved = ResolveOnHost(dos, dosPath);
  if (!resolved) return resolved;
  // The drive's root itself is refused here unless it is "/": for a root of /srv/bbs the directory
  // tested would be /srv, which lies outside.
  const std::size_t slash = resolved->host.find_last_of('/');
  const std::string directory =
      slash == 0 || slash == std::string::npos ? std::string("/") : resolved->host.substr(0, slash);
  if (!LiesBeneath(dos.roots[resolved->drive], directory)) return std::nullopt;
  return resolved;
}

bool LeadsOutOfDrive(const DosSystem& dos, std::string_view dosPath) {
  // This starts from the unchecked path, because ResolveDosPath gives nullopt both for a missing
  // drive and for a path that leads out.
  std::optional<ResolvedPath> resolved = ResolveOnHost(dos, dosPath);
  return resolved && !LiesBeneath(dos.roots[resolved->drive], resolved->host);
}

bool ClimbsAboveRoot(const DosSystem& dos, std::string_view dosPath) {
  int drive = 0;
  std::vector<std::string> parts;
  bool climbed = false;
  return SplitDosPath(dos, dosPath, drive, parts, climbed) && climbed;
}

std::string CurrentHostDirectory(const DosSystem& dos) {
  // The leading backslash makes the path absolute; without it the current directory would be put
  // in front a second time, as FILES\FILES.
  auto r = ResolveDosPath(dos, "\\" + dos.currentDir[dos.currentDrive]);
  return r ? r->host : std::string();
}

bool IsValid83Name(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  // A trailing dot fails here. With two dots, the second falls into the extension and is refused
  // below as a character that is not allowed.
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (std::string_view part : {base, ext})
    for (char c : part) {
      auto u = static_cast<unsigned char>(c);
      if (!(std::isalnum(u) && u < 128) && kDosNamePunctuation.find(c) == std::string_view::npos)
        return false;
    }
  return true;
}

namespace {

// The 11-character form of a name or pattern, with "*" expanded to "?".
std::string Fcb(std::string_view s, bool pattern) {
  std::size_t dot = s.find('.');
  std::string_view base = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  auto part = [&](std::string_view p, std::size_t width) {
    std::string out;
    for (char c : p) {
      if (out.size() >= width) break;
      if (pattern && c == '*') {
        out.append(width - out.size(), '?');
        break;
      }
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    out.append(width - out.size(), ' ');
    return out;
  };
  return part(base, 8) + part(ext, 3);
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const std::string p = Fcb(pattern, true);
  const std::string n = Fcb(name, false);
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}
