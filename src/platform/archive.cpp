#include "platform/archive.h"

// No archiver yet: every archiver command fails and leaves nothing behind,
// which the callers treat as "nothing found".
int RunArchiver(DosSystem& dos, const std::vector<std::string>& words,
                const std::string& listingHost, const std::string& workHost) {
  (void)dos, (void)words, (void)listingHost, (void)workHost;
  return 1;
}
