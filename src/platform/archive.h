// The archiver stand-in: the words of an ARJ, PKUNZIP or LHA command line
// carried out on the host. ZIP and LZH archives are read in-process with
// libarchive; ARJ archives go to the host arj program, when installed.
#pragma once

#include <string>
#include <vector>

#include "platform/drives.h"

// Runs an archiver command given as words (program name first, in any case).
// listingHost receives the listing (one member name per line) of a listing
// command; extraction writes one member into workHost. Returns 0 on success,
// non-zero when the archiver is missing or fails (nothing is left behind).
int RunArchiver(DosSystem& dos, const std::vector<std::string>& words,
                const std::string& listingHost, const std::string& workHost);
