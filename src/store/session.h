// What the full-screen program and every command work in: the drive map with
// the start-up directory, the configuration, the open data files and the
// scratch directory for archive members. The jobs take their parts from it;
// nothing in it knows of a screen.
#pragma once

#include <string>

#include "platform/drives.h"
#include "store/config_file.h"
#include "store/database.h"

struct Session {
  DosSystem dos;

  // The drive ("C:") and directory ("BBS\UTIL", "" at the root) at start.
  std::string startupDrive;
  std::string startupDir;

  Config cfg;
  // The files held open for one start-up cycle (one command).
  Database db;
  // The private scratch directory for archive members (host path).
  std::string scratchDir;

  // Takes the current drive and directory as the start-up directory.
  void NoteStartupDirectory();
  // startupDrive + "\" + startupDir + "\" (C:\ at the root).
  std::string HomePath() const;
};
