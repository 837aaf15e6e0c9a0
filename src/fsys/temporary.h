// The program's own temporary files: each made new and exclusively beside
// the file it is to become (never through a symbolic link, under a name no
// one can guess), then written, synced and renamed into place. Names follow
// one pattern, "." + the target's name + "." + six random letters or digits
// + ".cvtmp", so that what a killed run left is recognised, reported by the
// check and removed by the next run that writes the same file.
//
// Everything here works on host paths; failures are errno values (0 is
// success).
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kTemporarySuffix = ".cvtmp";

// True when name (no directory) has the pattern of a temporary file.
bool IsTemporaryName(std::string_view name);
// True when name is a temporary file of the target name.
bool IsTemporaryNameOf(std::string_view name, std::string_view target);

// A new temporary file beside targetHost, open for writing: created with
// O_CREAT|O_EXCL|O_NOFOLLOW (a fresh random name on a clash). Mode 0600
// until AdoptModeOf sets the final one. fd is -1 and errno returned on
// failure.
struct TemporaryFile {
  int fd = -1;
  std::string path;
};
int CreateTemporaryBeside(const std::string& targetHost, TemporaryFile& temp);

// A second name for an existing file beside backupHost, made by link() under
// a fresh temporary name (link never follows a symbolic link at its new
// name). errno or 0; temp is the new name on success.
int LinkTemporaryBeside(const std::string& fromHost, const std::string& backupHost,
                        std::string& temp);

// Gives the new file at fd what the file it replaces had (its lstat, never
// through a symbolic link): owner and group (when run as root) and its
// permission bits without setuid, setgid or sticky. A missing file or one
// that is no regular file gets 0666 less the umask, as a new file does.
void AdoptModeOf(int fd, const std::string& replacedHost);

// Syncs a directory, so that a rename in it lasts; SyncDirectoryOf syncs
// the one holding hostPath.
int SyncDirectory(const std::string& directoryHost);
int SyncDirectoryOf(const std::string& hostPath);

// True for a temporary file this process made and still writes.
bool IsOwnTemporary(const std::string& path);
// A temporary file of this process that is renamed or removed now.
void ForgetTemporary(const std::string& path);

// Removes the temporary files of the target names (all temporary files
// when targets is empty) from a directory, but for those this process is
// still writing; returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& directoryHost,
                              const std::vector<std::string>& targets);
// The temporary files a directory holds (their names).
std::vector<std::string> LeftoverTemporaries(const std::string& directoryHost);

// The directory part and the name of a host path ("/a/b" -> "/a", "b").
std::string HostDirectoryOf(const std::string& hostPath);
std::string HostNameOf(const std::string& hostPath);
