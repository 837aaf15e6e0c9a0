// A temporary BBS whose data files a test lays out byte for byte, runs a
// maintenance job on and reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "literal_procedure.h"
#include "support/test_bbs.h"

namespace fixture {

// A master record: the fields padded with blanks, the reserved bytes a
// pattern of the seed so that they can be told apart.
std::string Master(char availability, const std::string& path, const std::string& name,
                   std::int32_t size, int seed);
// A description record: 495 text bytes and 17 reserved bytes from the seed.
std::string Description(int seed);
std::string Index(std::int16_t area, const std::string& name, std::int32_t masterRecord);
// A FILECFG.PRO record with the files path (text, NUL, blanks).
std::string Area(const std::string& filesPath, int seed);

// Field readers of raw records.
std::string NameOfMaster(const std::string& masterFile, std::int32_t n);
std::int32_t SizeOfMaster(const std::string& masterFile, std::int32_t n);
std::int16_t AreaOfEntry(const std::string& indexFile, std::int32_t k);
std::string NameOfEntry(const std::string& indexFile, std::int32_t k);
std::int32_t MasterOfEntry(const std::string& indexFile, std::int32_t k);

}  // namespace fixture

class MaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override { bbs.WriteConfig(); }
  // Writes the four files and runs a start-up cycle; the counts of the files
  // (as the cycle computed them) are stored back into f.
  void Load(literal::Files& f);
  // The data files as they are now, with the counts of the State.
  literal::Files Current();
  std::string MasterFile() { return bbs.ReadFile("CORV/CORVDATA.BBS"); }
  std::string DescriptionFile() { return bbs.ReadFile("CORV/DESCFILE.BBS"); }
  std::string IndexFile() { return bbs.ReadFile("CORV/CORVDATA.IDX"); }
  State& s() { return bbs.s(); }

  TestBbs bbs;
};
