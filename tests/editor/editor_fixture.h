// A small master database for the editor's screen tests: areas in
// FILECFG.PRO, records in the three data files, distinct colours for every
// colour set, and readers for the bytes on disk.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/master_editor.h"
#include "platform/keys.h"
#include "store/records.h"
#include "support/test_bbs.h"

struct FixtureRecord {
  std::int16_t area = 0;
  std::string path = "None";
  std::string name;
  char availability = '+';
  std::int32_t size = 0;
  std::vector<std::string> lines;  // description lines
  std::int32_t masterRecord = -1;  // -1: the record's own number
  bool deleted = false;
};

class EditorTest : public ::testing::Test {
 protected:
  // Writes the areas and records, runs a start-up cycle and sets the colours.
  void Start(const std::vector<TestBbs::Area>& areas, const std::vector<FixtureRecord>& records);
  // Records 1..count, all with the path C:\FILES\GAMES\ and the areas 0-3 in
  // turn, names F1.ZIP, F2.ZIP, ...; then a start-up cycle.
  void WriteLargeDatabase(const std::vector<TestBbs::Area>& areas, int count);
  // Runs the editor with the keys; true when it ran out of keys.
  bool Run(std::initializer_list<KeyCode> keys);
  bool RunText(std::initializer_list<KeyCode> before, const std::string& text,
               std::initializer_list<KeyCode> after);

  MasterRecord MasterOnDisk(int n) const;
  IndexRecord IndexOnDisk(int k) const;
  std::string DescriptionOnDisk(int n) const;
  std::string MasterBytes() const { return bbs.ReadFile("CORV/CORVDATA.BBS"); }
  std::string IndexBytes() const { return bbs.ReadFile("CORV/CORVDATA.IDX"); }
  std::string DescriptionBytes() const { return bbs.ReadFile("CORV/DESCFILE.BBS"); }
  std::string AreaBytes() const { return bbs.ReadFile("BBS/FILECFG.PRO"); }
  // The 80-byte text field of an area record before its NUL.
  std::string AreaText(int area, int offset) const;

  const std::vector<scripted::Snapshot>& Waits() const { return scripted::Current().waits; }
  int Beeps() const { return scripted::Current().beeps; }

  TestBbs bbs;
};

// Attributes of the test colours.
inline constexpr int kW1Normal = 0x70, kW1High = 0x71, kW1Exchanged = 0x17;
inline constexpr int kW2Normal = 0x47, kW2High = 0x4E, kW2Exchanged = 0x74;
inline constexpr int kHelpNormal = 0x30, kHelpHigh = 0x3E;
inline constexpr int kBarNormal = 0x07, kBarHigh = 0x0A;
inline constexpr int kErrNormal = 0x5F, kErrHigh = 0x62, kErrExchanged = 0x26;

// A text padded to a width (for comparing screen rows).
std::string Pad(const std::string& utf8, std::size_t width);

// Key codes of a text.
std::vector<KeyCode> Keys(const std::string& text);
void Push(const std::vector<KeyCode>& keys);
