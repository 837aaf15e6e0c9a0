// What the host arj prints and extracts for an uploaded ARJ archive: the
// input is arj's listing text, the part separator, then the bytes of the
// member it extracts (a stand-in arj, support/fake_arj.cpp, says both).
// The description is imported and the documentation members are listed,
// extracted and viewed (support/archive_scenario.h).
#include <cstdlib>

#include "support/archive_scenario.h"
#include "support/fuzz_entry.h"
#include "support/fuzz_support.h"

namespace {

// Puts the stand-in arj first on the search path, once.
void UseFakeArj() {
  static const bool done = [] {
    const char* path = std::getenv("PATH");
    std::string value = std::string(CORVANTILE_FAKE_ARJ_DIR) + ":" + (path ? path : "/usr/bin");
    return setenv("PATH", value.c_str(), 1) == 0;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UseFakeArj();
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  TempBbs bbs;
  bbs.MakeDir(fuzz::kUploadFolder);
  bbs.WriteFile(std::string(fuzz::kUploadFolder) + "/UPLOAD.ARJ", "an ARJ archive");
  bbs.MakeDir("ARJ");
  bbs.WriteFile("ARJ/listing", parts[0]);
  bbs.WriteFile("ARJ/member", parts[1]);
  setenv("CORVANTILE_FAKE_ARJ", bbs.Host("ARJ").c_str(), 1);
  fuzz::ReadUploadedArchive(bbs, "UPLOAD.ARJ");
  return 0;
}
