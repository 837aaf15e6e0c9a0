/*
 * Turns a directory from the command line into a DOS path in one normalized form, or into the
 * reason it cannot be used. A host path is expressed on a drive; a DOS path is checked against its
 * drive, then looked up on the host. LinkPassedOverText only words a log line.
 */
#include "cli/directory_argument.h"

#include <filesystem>

#include "fsys/fsys.h"

DirectoryArgument DosDirectory(const DosSystem& dos, const std::string& given) {
  DirectoryArgument result;
  std::error_code ec;
  if (given.starts_with("/")) {
    // Works on a copy, so the caller's current drive and directory stay as they are.
    DosSystem there = dos;
    if (!std::filesystem::is_directory(given, ec) || !SetCurrentFromHost(there, given)) {
      result.error = "the directory " + given + " does not exist or lies outside every drive";
      return result;
    }
    result.dosPath = NormalizeDirectory(CurrentDrive(there) + "\\" + CurrentDir(there));
    return result;
  }
  std::string dosPath = given;
  ReplaceChar(dosPath, "/", "\\");
  result.dosPath = NormalizeDirectory(dosPath);
  if (LeadsOutOfDrive(dos, result.dosPath)) {
    result.error = "the directory " + result.dosPath + " leads out of its drive";
    return result;
  }
  const std::string host = HostPathOf(dos, result.dosPath);
  if (host.empty() || !std::filesystem::is_directory(host, ec))
    result.error = "the directory " + result.dosPath + " does not exist";
  return result;
}

std::string LinkPassedOverText(const std::string& name) {
  return "passed over " + name + ": a symbolic link, not a file";
}
