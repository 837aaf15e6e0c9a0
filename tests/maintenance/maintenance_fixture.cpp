/*
 * Builds raw records from field values, reads single fields back by record number, and moves whole
 * sets of data files between a test and its temporary BBS. A test joins records into a
 * literal::Files, Load puts them on disk and starts the cycle, and after a job Current collects
 * the result in the same form for comparison.
 */
#include "maintenance_fixture.h"

#include "store/records.h"

namespace fixture {

std::string Master(char availability, const std::string& path, const std::string& name,
                   std::int32_t size, int seed) {
  std::string r(134, '\0');
  r[0] = availability;
  r.replace(1, 64, PadRight(path, 64));
  r.replace(65, 12, PadRight(name, 12));
  PutInt32(reinterpret_cast<std::uint8_t*>(r.data()) + 77, size);
  // Seeds 1 and 2 give 112 and 143 at byte 81; the pattern repeats every 256 seeds.
  for (int i = 81; i < 134; ++i) r[i] = static_cast<char>((seed * 31 + i) & 0xFF);
  return r;
}

std::string Description(int seed) {
  std::string r(512, '\0');
  // Text and reserved bytes share one pattern, so the text is not meant to be readable.
  for (int i = 0; i < 512; ++i) r[i] = static_cast<char>((seed * 7 + i * 3) & 0xFF);
  return r;
}

std::string Index(std::int16_t area, const std::string& name, std::int32_t masterRecord) {
  std::string r(18, '\0');
  PutInt16(reinterpret_cast<std::uint8_t*>(r.data()), area);
  r.replace(2, 12, PadRight(name, 12));
  PutInt32(reinterpret_cast<std::uint8_t*>(r.data()) + 14, masterRecord);
  return r;
}

std::string Area(const std::string& filesPath, int seed) {
  // The seed serves both as the number in the area's name and as the argument of AreaBytes.
  return TestBbs::AreaBytes({"Area " + std::to_string(seed), "C:\\L\\FILES.BBS", filesPath, '0'},
                            seed);
}

std::string NameOfMaster(const std::string& masterFile, std::int32_t n) {
  // Records count from 1: the name of record 2 starts at 134 + 65 = 199.
  return masterFile.substr(static_cast<std::size_t>(n - 1) * 134 + 65, 12);
}

std::int32_t SizeOfMaster(const std::string& masterFile, std::int32_t n) {
  return GetInt32(reinterpret_cast<const std::uint8_t*>(masterFile.data()) + (n - 1) * 134 + 77);
}

std::int16_t AreaOfEntry(const std::string& indexFile, std::int32_t k) {
  return GetInt16(reinterpret_cast<const std::uint8_t*>(indexFile.data()) + (k - 1) * 18);
}

std::string NameOfEntry(const std::string& indexFile, std::int32_t k) {
  return indexFile.substr(static_cast<std::size_t>(k - 1) * 18 + 2, 12);
}

std::int32_t MasterOfEntry(const std::string& indexFile, std::int32_t k) {
  // Entry 3 starts at byte 36, so its master record number is at 50.
  return GetInt32(reinterpret_cast<const std::uint8_t*>(indexFile.data()) + (k - 1) * 18 + 14);
}

}  // namespace fixture

void MaintenanceTest::Load(literal::Files& f) {
  bbs.WriteFile("CORV/CORVDATA.BBS", f.master);
  bbs.WriteFile("CORV/DESCFILE.BBS", f.description);
  bbs.WriteFile("CORV/CORVDATA.IDX", f.index);
  bbs.WriteFile("BBS/FILECFG.PRO", f.areas);
  // Must follow the writes, because the counts copied below come from this cycle; deleted records
  // at the end of the master file are not counted.
  bbs.StartCycle();
  f.masterCount = s().db.masterCount;
  f.indexCount = s().db.indexCount;
  f.areaCount = s().db.areaCount;
}

literal::Files MaintenanceTest::Current() {
  literal::Files f;
  f.master = MasterFile();
  f.description = DescriptionFile();
  f.index = IndexFile();
  f.areas = bbs.ReadFile("BBS/FILECFG.PRO");
  // Taken from the State, not from file lengths, so a wrong count shows up too.
  f.masterCount = s().db.masterCount;
  f.indexCount = s().db.indexCount;
  f.areaCount = s().db.areaCount;
  return f;
}
