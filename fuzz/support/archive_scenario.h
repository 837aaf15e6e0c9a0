// What the archive targets do with an archive at C:\UP\: everything the
// program does with an upload's archive, through its public functions, so a
// target stays a few lines when the archive code behind them changes.
#pragma once

#include <string>

#include "support/temp_bbs.h"

namespace fuzz {

// The directory the archive lies in, as a DOS path and below the drive root.
inline constexpr const char* kUploadDirectory = "C:\\UP\\";
inline constexpr const char* kUploadFolder = "UP";

// Imports the archive's FILE_ID.DIZ or DESC.SDI description, then lists its
// documentation members in the document viewer and views the first two
// (marking lines in the first).
void ReadUploadedArchive(TempBbs& bbs, const std::string& fileName);

}  // namespace fuzz
