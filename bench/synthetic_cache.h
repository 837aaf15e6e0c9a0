// The benchmark's synthetic BBS of a given size, made once and kept in the
// benchmark's build directory: a million-file BBS takes seconds to make and
// every later run starts from the same bytes.
#pragma once

#include <string>

#include "support/synthetic_bbs.h"

// The options of the benchmark BBS with the given number of files: one area
// per 500 files, the same new, archive and known files at every size.
SyntheticOptions BenchOptions(int files);

// The BBS made with the options under cacheDir (made there on the first call,
// or again when the generator or the options changed since).
SyntheticBbs CachedSyntheticBbs(const std::string& cacheDir, const SyntheticOptions& options);
