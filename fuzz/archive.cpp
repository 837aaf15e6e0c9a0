// An uploaded ZIP or LZH archive, read in-process: the first byte of the
// input chooses the kind (even: ZIP, odd: LZH), the rest is the archive.
// Its description is imported and its documentation members are listed,
// extracted and viewed (support/archive_scenario.h).
#include "support/archive_scenario.h"
#include "support/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string name = (data[0] % 2 == 0) ? "UPLOAD.ZIP" : "UPLOAD.LZH";
  TempBbs bbs;
  bbs.MakeDir(fuzz::kUploadFolder);
  bbs.WriteFile(std::string(fuzz::kUploadFolder) + "/" + name,
                std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::ReadUploadedArchive(bbs, name);
  return 0;
}
