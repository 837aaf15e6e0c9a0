// The error codes of the DOS services that the file services stand in for,
// by their names. The values are DOS's own, as callers have always seen them.
#pragma once

enum class DosError {
  invalidPattern = -1,  // no DOS code: an empty search pattern
  none = 0,
  fileNotFound = 2,  // also: a directory to search that does not exist
  pathNotFound = 3,
  accessDenied = 5,  // also: a directory that cannot be read
  noMoreFiles = 18,
};

// The code as the int results of the file services carry it.
constexpr int DosCode(DosError error) {
  return static_cast<int>(error);
}

// An error compares equal to its DOS number, for callers that still hold
// the codes as numbers.
constexpr bool operator==(DosError error, int code) {
  return DosCode(error) == code;
}
